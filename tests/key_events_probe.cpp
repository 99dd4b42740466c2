// Turns the Windows console's key events given as its arguments, one event
// each as "DOWN:KEY:CHARACTER:STATE:REPEAT" (decimal numbers: whether the key
// went down, its virtual-key code, its UTF-16 unit, the control-key state and
// the repeat count), into the bytes the console library reads for them, and
// prints those bytes in hexadecimal on one line, for key_events_test.
#include <cstdio>
#include <string>

#include "windows/key_events.h"

int main(int argc, char** argv)
{
    wchar_t high_surrogate = 0;
    std::string bytes;
    for (int i = 1; i < argc; ++i) {
        unsigned down = 0, key = 0, character = 0, state = 0, repeat = 0;
        if (std::sscanf(argv[i], "%u:%u:%u:%u:%u", &down, &key, &character, &state, &repeat) != 5)
            return 2;
        KEY_EVENT_RECORD event{};
        event.bKeyDown = down != 0;
        event.wVirtualKeyCode = static_cast<WORD>(key);
        event.uChar.UnicodeChar = static_cast<wchar_t>(character);
        event.dwControlKeyState = state;
        event.wRepeatCount = static_cast<WORD>(repeat);
        bytes += console::windows::key_bytes(event, high_surrogate);
    }
    for (std::size_t i = 0; i < bytes.size(); ++i)
        std::printf("%s%02x", i ? " " : "", static_cast<unsigned char>(bytes[i]));
    std::printf("\n");
    return 0;
}
