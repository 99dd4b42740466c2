#include "windows/utf16.h"

#include <algorithm>
#include <climits>

namespace console::windows {

// Malformed UTF-8 becomes U+FFFD, as the console would show it anyway.
std::wstring widen(std::string_view utf8)
{
    int bytes = static_cast<int>(std::min<std::size_t>(utf8.size(), INT_MAX));
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, wide.data(), units);
    return wide;
}

std::string narrow(std::wstring_view utf16)
{
    int units = static_cast<int>(std::min<std::size_t>(utf16.size(), INT_MAX));
    int bytes = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), units, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), units, text.data(), bytes, nullptr, nullptr);
    return text;
}

// Only a console has a console mode: NUL, which the C runtime calls a
// terminal, has none.
bool is_console(HANDLE handle)
{
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

void write_console(HANDLE console, std::string_view utf8)
{
    std::wstring wide = widen(utf8);
    std::wstring_view rest = wide;
    while (!rest.empty()) {
        // Older consoles refuse very long writes; a few thousand characters always pass.
        std::size_t chunk = std::min<std::size_t>(rest.size(), 8192);
        if (chunk < rest.size() && IS_HIGH_SURROGATE(rest[chunk - 1])) --chunk;  // pairs stay whole
        DWORD written = 0;
        if (!WriteConsoleW(console, rest.data(), static_cast<DWORD>(chunk), &written, nullptr) ||
            written == 0)
            return;
        rest.remove_prefix(written);
    }
}

}  // namespace console::windows
