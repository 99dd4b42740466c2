// The launcher on Windows. Windows has no exec that keeps the console and the
// process: a program named on the command line is started on the same
// console and waited for, and its exit status becomes the launcher's.
#include <windows.h>

#include <iostream>
#include <string>

#include "live/platform.h"
#include "system.h"

namespace launcher {

namespace {

std::wstring widen(std::string_view text)
{
    if (text.empty()) return {};
    int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string message(DWORD error)
{
    wchar_t* text = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result = "error " + std::to_string(error);
    if (text) {
        int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
        std::string narrow(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
        WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), size, nullptr, nullptr);
        LocalFree(text);
        while (!narrow.empty() && (narrow.back() == '\n' || narrow.back() == '\r' ||
                                   narrow.back() == '.' || narrow.back() == ' '))
            narrow.pop_back();
        if (!narrow.empty()) result = narrow;
    }
    return result;
}

// Ctrl+C and Ctrl+Break reach every process on the console: while a program
// runs they are its own, and the launcher waits for it to end.
BOOL WINAPI leave_to_program(DWORD event)
{
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
}

}  // namespace

std::optional<std::filesystem::path> own_folder(const char*)
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) return std::nullopt;
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
}

// Windows has no way for one program to become another on the same
// console: the program is started on this console and waited for, and its
// status becomes the launcher's, which then ends.
Ended run_instead(const std::filesystem::path& program, const std::string& name)
{
    std::wstring command = L"\"" + widen(name) + L"\"";
    std::cout.flush();
    console::platform::flush();
    console::platform::restore();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.wstring().c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                        nullptr, nullptr, &startup, &process)) {
        DWORD error = GetLastError();
        console::platform::raw_mode();
        return {error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? 127 : 126,
                message(error)};
    }
    SetConsoleCtrlHandler(leave_to_program, TRUE);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ExitProcess(status);
}

}  // namespace launcher
