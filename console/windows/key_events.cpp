/*
 * Turns one key event into terminal bytes. Events that type nothing leave early; the others yield
 * a fixed sequence chosen by virtual key or a character narrowed to UTF-8, then repeated. The only
 * state between calls is the caller's high_surrogate, so successive events must share the same
 * variable.
 */
#include "windows/key_events.h"

#include <algorithm>
#include <string_view>

#include "windows/utf16.h"

namespace console::windows {
namespace {

// The bytes a terminal sends for the keys that type no character.
std::string_view key_sequence(WORD virtual_key)
{
    switch (virtual_key) {
    case VK_UP: return "\x1b[A";
    case VK_DOWN: return "\x1b[B";
    case VK_RIGHT: return "\x1b[C";
    case VK_LEFT: return "\x1b[D";
    case VK_HOME: return "\x1b[H";
    case VK_END: return "\x1b[F";
    case VK_INSERT: return "\x1b[2~";
    case VK_DELETE: return "\x1b[3~";
    case VK_PRIOR: return "\x1b[5~";
    case VK_NEXT: return "\x1b[6~";
    case VK_F1: return "\x1bOP";
    case VK_F2: return "\x1bOQ";
    case VK_F3: return "\x1bOR";
    case VK_F4: return "\x1bOS";
    case VK_F5: return "\x1b[15~";
    case VK_F6: return "\x1b[17~";
    case VK_F7: return "\x1b[18~";
    case VK_F8: return "\x1b[19~";
    case VK_F9: return "\x1b[20~";
    case VK_F10: return "\x1b[21~";
    case VK_F11: return "\x1b[23~";
    case VK_F12: return "\x1b[24~";
    default: return {};  // Shift, Ctrl, Alt and the like on their own
    }
}

constexpr wchar_t ctrl_z = 0x1A, ctrl_d = 0x04;

}  // namespace

std::string key_bytes(const KEY_EVENT_RECORD& key, wchar_t& high_surrogate)
{
    bool alt_typed = !key.bKeyDown && key.wVirtualKeyCode == VK_MENU;
    // Leaving before high_surrogate is touched keeps a waiting first half when a key release comes
    // between the two halves.
    if (!key.bKeyDown && !alt_typed) return {};
    std::string bytes;
    wchar_t c = key.uChar.UnicodeChar;
    if (c == 0) {
        bytes = key_sequence(key.wVirtualKeyCode);
    } else if (IS_HIGH_SURROGATE(c)) {
        high_surrogate = c;
        return {};
    } else {
        std::wstring character;
        // U+1F600 arrives as D83D, then DE00; they are joined here because narrow needs the whole
        // pair to give F0 9F 98 80.
        if (IS_LOW_SURROGATE(c) && high_surrogate) character += high_surrogate;
        character += c == L'\r' ? L'\n' : c == ctrl_z ? ctrl_d : c;
        bool alt = key.dwControlKeyState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED);
        bool ctrl = key.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED);
        if (alt && !ctrl && !alt_typed) bytes = "\x1b";
        bytes += narrow(character);
    }
    // A first half that was not completed is dropped, so it cannot join a later character.
    high_surrogate = 0;
    std::string repeated;
    // A count of 0 still types the key once; Up with a count of 3 gives nine bytes.
    for (WORD i = 0; i < std::max<WORD>(key.wRepeatCount, 1); ++i) repeated += bytes;
    return repeated;
}

}  // namespace console::windows
