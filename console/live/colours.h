// Internal: the console's sixteen colours, as the programs name them.
#pragma once

namespace console {

// Each one of the sixteen colour digits: bits 0-2 blue, green, red; bit 3
// intensity.
struct colours {
    int text;
    int background;
};

// A console attribute: text colour in bits 0-3, background in bits 4-7.
constexpr colours attribute_colours(int attribute)
{
    return {attribute & 0x0F, (attribute >> 4) & 0x0F};
}

}  // namespace console
