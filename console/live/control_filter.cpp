#include "live/control_filter.h"

#include <string_view>

#include "common/utf8.h"

namespace console {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

bool keeps_its_effect(unsigned char byte)
{
    return byte == '\t' || byte == '\n' || byte == '\r' || (byte == '\a' && text_rings_bell);
}

// C0 controls, DEL, and 0x80 to 0x9F, which a terminal reading eight-bit
// bytes takes as the C1 controls.
bool is_control_byte(unsigned char byte)
{
    return (byte < 0x20 && !keeps_its_effect(byte)) || (byte >= 0x7F && byte <= 0x9F);
}

// U+0080 to U+009F, the C1 controls in UTF-8.
bool is_c1_character(std::string_view bytes)
{
    return bytes.size() == 2 && static_cast<unsigned char>(bytes[0]) == 0xC2 &&
           static_cast<unsigned char>(bytes[1]) <= 0x9F;
}

}  // namespace

void control_filter::show(unsigned char byte, std::string& shown)
{
    if (missing_ > 0) {
        if (utf8::continues(static_cast<unsigned char>(started_[0]), started_.size(), byte)) {
            started_ += static_cast<char>(byte);
            if (--missing_ == 0) {
                shown += is_c1_character(started_) ? replacement : std::string_view(started_);
                started_.clear();
            }
            return;
        }
        // A sequence cut short goes as it came; the byte that broke it, an
        // overlong form's C1 control say, is looked at on its own.
        shown += started_;
        started_.clear();
        missing_ = 0;
    }
    if (is_control_byte(byte)) {
        shown += replacement;
        return;
    }
    std::size_t length = utf8::sequence_length(byte);
    if (length == 1) {
        shown += static_cast<char>(byte);
        return;
    }
    started_ = static_cast<char>(byte);
    missing_ = length - 1;
}

std::streamsize control_filter::xsputn(const char* s, std::streamsize n)
{
    std::string shown;
    for (std::streamsize i = 0; i < n; ++i) show(static_cast<unsigned char>(s[i]), shown);
    auto size = static_cast<std::streamsize>(shown.size());
    return screen_->sputn(shown.data(), size) == size ? n : 0;
}

control_filter::int_type control_filter::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

void control_filter::finish()
{
    screen_->sputn(started_.data(), static_cast<std::streamsize>(started_.size()));
    started_.clear();
    missing_ = 0;
}

}  // namespace console
