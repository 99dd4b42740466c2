// Internal: the Windows console's key events as the bytes a POSIX terminal
// would send for them, for the core's key decoder and line editor.
#pragma once

#include <windows.h>

#include <string>

namespace console::windows {

// The bytes one key event types: a character as UTF-8, Enter as a line feed,
// a character typed with Alt (not AltGr, which is Ctrl+Alt) as Esc and the
// character, a key that types no character as its escape sequence, each as
// often as the event repeats it. Ctrl+Z, the end of input on Windows, comes
// as the line editor's Ctrl+D. A character typed as Alt and digits arrives
// as Alt is let go; other releases type nothing. The first half of a
// surrogate pair types nothing either: it waits in `high_surrogate` for the
// second half.
std::string key_bytes(const KEY_EVENT_RECORD& key, wchar_t& high_surrogate);

}  // namespace console::windows
