#include "live/character_width.h"

#include <cstddef>

namespace console {
namespace {

struct code_range {
    int first, last;
};

// Combining marks, and the characters that take no column of their own.
constexpr code_range zero_width[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF},
    {0x200B, 0x200F}, {0x20D0, 0x20FF}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
};

// The wide characters: East Asian scripts, full-width forms and emoji.
constexpr code_range double_width[] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
};

template <std::size_t N>
bool within(int code, const code_range (&ranges)[N])
{
    for (const auto& r : ranges)
        if (code >= r.first && code <= r.last) return true;
    return false;
}

}  // namespace

int character_width(int code)
{
    if (within(code, zero_width)) return 0;
    return within(code, double_width) ? 2 : 1;
}

}  // namespace console
