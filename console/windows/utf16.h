// Internal: the Windows side of the library's text. The library and the
// programs hold text as UTF-8; Windows takes and gives UTF-16.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace console::windows {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// Whether the handle is a console window's (not a pipe, a file or NUL).
bool is_console(HANDLE handle);

// Writes UTF-8 text to a console as characters, whatever its code page.
void write_console(HANDLE console, std::string_view utf8);

}  // namespace console::windows
