#include "common/input_character.h"

#include <iostream>

#include "common/utf8.h"

namespace console {

int next_input_character()
{
    int lead = std::cin.get();
    if (lead == std::char_traits<char>::eof()) {
        std::cin.clear();  // a later formatted read still sees the end itself
        return -1;
    }
    return utf8::decode(
        static_cast<unsigned char>(lead), [] { return std::cin.peek(); }, [] { std::cin.get(); });
}

}  // namespace console
