// Runs a program in a console of its own and, at each step of a script,
// waits until the console's window shows a text, then types keys into it;
// once the window shows the last text, it writes the attribute of every
// cell of the window to a file, as counts of each attribute ("0e 2000"),
// and ends the program. With keys after the last text, those end the
// program instead, and the file then also holds the counts as the window
// was before the program and after its end, each after a line of its own.
// For the tests of whole-window colours on Windows, which read the
// console's screen buffer back.
//   window_colours_probe OUT PROGRAM TEXT KEYS TEXT KEYS ... TEXT [KEYS]
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the console's window shows, row after row, and its cells' attributes.
struct Window {
    std::wstring text;
    std::vector<WORD> attributes;
};

Window window_of(HANDLE screen)
{
    Window shown;
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info)) return shown;
    for (SHORT row = info.srWindow.Top; row <= info.srWindow.Bottom; ++row) {
        DWORD width = static_cast<DWORD>(info.srWindow.Right - info.srWindow.Left + 1), got = 0;
        std::wstring text(width, L' ');
        std::vector<WORD> attributes(width);
        COORD at{info.srWindow.Left, row};
        ReadConsoleOutputCharacterW(screen, text.data(), width, at, &got);
        ReadConsoleOutputAttribute(screen, attributes.data(), width, at, &got);
        shown.text += text;
        shown.attributes.insert(shown.attributes.end(), attributes.begin(), attributes.end());
    }
    return shown;
}

bool wait_for(HANDLE screen, const std::wstring& text)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        if (window_of(screen).text.find(text) != std::wstring::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void type(HANDLE keyboard, const std::wstring& keys)
{
    std::vector<INPUT_RECORD> events;
    for (wchar_t c : keys)
        for (BOOL down : {TRUE, FALSE}) {
            INPUT_RECORD record{};
            record.EventType = KEY_EVENT;
            record.Event.KeyEvent.bKeyDown = down;
            record.Event.KeyEvent.wRepeatCount = 1;
            record.Event.KeyEvent.wVirtualKeyCode = c == L'\r' ? VK_RETURN : 0;
            record.Event.KeyEvent.uChar.UnicodeChar = c;
            events.push_back(record);
        }
    DWORD written = 0;
    WriteConsoleInputW(keyboard, events.data(), static_cast<DWORD>(events.size()), &written);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) return 2;
    bool ends_itself = argc % 2 != 0;  // keys after the last text
    // The console it was started in (wine's, on a terminal), or one of its own.
    if (!GetConsoleWindow() && !AllocConsole()) return 3;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE keyboard =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
    HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
    if (keyboard == INVALID_HANDLE_VALUE || screen == INVALID_HANDLE_VALUE) return 4;

    auto counts_of = [](const Window& window) {
        std::map<WORD, int> counts;
        for (WORD attribute : window.attributes) ++counts[attribute];
        return counts;
    };
    std::map<WORD, int> before = counts_of(window_of(screen)), after;

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = keyboard;
    startup.hStdOutput = screen;
    startup.hStdError = screen;
    PROCESS_INFORMATION program{};
    std::wstring command = L"\"" + std::wstring(argv[2]) + L"\"";
    if (!CreateProcessW(argv[2], command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &program))
        return 5;

    int status = 0;
    int last_text = ends_itself ? argc - 2 : argc - 1;
    std::map<WORD, int> counts;
    for (int step = 3; step < argc; step += 2) {
        if (!wait_for(screen, argv[step])) {
            status = 6;
            break;
        }
        if (step == last_text) counts = counts_of(window_of(screen));
        if (step + 1 < argc) type(keyboard, argv[step + 1]);
    }
    if (ends_itself && status == 0) {
        if (WaitForSingleObject(program.hProcess, 30000) != WAIT_OBJECT_0) status = 8;
        after = counts_of(window_of(screen));
    }
    TerminateProcess(program.hProcess, 0);
    WaitForSingleObject(program.hProcess, 10000);

    FILE* out = _wfopen(argv[1], L"wb");
    if (!out) return 7;
    auto put = [&](const std::map<WORD, int>& all) {
        for (const auto& [attribute, cells] : all) std::fprintf(out, "%02x %d\n", attribute, cells);
    };
    if (status == 0) put(counts);
    if (ends_itself) {
        std::fprintf(out, "before\n");
        put(before);
        std::fprintf(out, "after\n");
        put(after);
    }
    std::fclose(out);
    return status;
}
