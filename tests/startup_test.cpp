// What a program of the terminal build loads: at start, no more shared
// libraries than its recording build, none for sound or display; the sound
// library at its first sound; and where that library is missing, tones keep
// their time in silence.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/audio.h"
#include "support/suite.h"

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;

constexpr bool built_with_sound = sizeof(SOUND_LIBRARY) > 1;
#define REQUIRE_SOUND() \
    if (!built_with_sound) GTEST_SKIP() << "built without an audio library (install libsdl2-dev)"

// The shared libraries a running process has mapped, by file name.
std::set<std::string> mapped_libraries(pid_t pid)
{
    std::set<std::string> libraries;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        std::string name = fs::path(line.substr(slash)).filename().string();
        if (name.find(".so") != std::string::npos) libraries.insert(name);
    }
    return libraries;
}

// Libraries of sound and display systems, any of which a sound library may bring.
bool is_sound_or_display(const std::string& library)
{
    for (const char* part : {"SDL", "asound", "pulse", "pipewire", "jack", "sndio", "X11", "Xext",
                             "xcb", "wayland", "xkbcommon", "decor", "drm", "gbm", "EGL", "GL"})
        if (library.find(part) != std::string::npos) return true;
    return false;
}

// The libraries of a program waiting for its first key on a terminal. The
// terminal build reads it raw; the recording build marks its pause and reads
// a line.
std::set<std::string> libraries_at_first_key(const fs::path& program,
                                             const std::vector<std::string>& arguments = {},
                                             const suite::Environment& environment = {})
{
    suite::SessionOptions options;
    options.environment = environment;
    suite::PtySession session(program, arguments, options);
    bool recording = program.parent_path().filename() == "trace";
    // The program holds the keyboard from its start: what it shows says
    // that it has come as far as its pause.
    EXPECT_TRUE(session.wait_for(recording ? suite::marker("pause")
                                           : std::string("Press any key to continue . . . ")));
    std::set<std::string> libraries = mapped_libraries(session.pid());
    session.send("x\n");
    EXPECT_EQ(session.wait_exit(), 0);
    return libraries;
}

TEST(StartUp, AProgramThatNeverSoundsMapsNoMoreLibrariesThanItsRecordingBuild)
{
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    for (const std::string program : {"lesserof", "squarecopy"}) {
        SCOPED_TRACE(program);
        if (!fs::exists(suite::terminal_program(program))) continue;
        auto terminal = libraries_at_first_key(suite::terminal_program(program));
        auto recording = libraries_at_first_key(suite::trace_program(program));
        ASSERT_FALSE(recording.empty()) << "no library seen: the maps were not read";
        for (const auto& library : terminal) {
            EXPECT_FALSE(is_sound_or_display(library)) << library;
            EXPECT_EQ(recording.count(library), 1u) << library << " only in the terminal build";
        }
    }
}

// The same program loads the sound library at its first tone, the proof that
// the libraries above are seen where they are mapped.
TEST(StartUp, TheSoundLibraryIsLoadedAtTheFirstSound)
{
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    REQUIRE_SOUND();
    suite::TempDir dir;
    auto driver = suite::disk_driver(dir / "capture.raw");
    auto before = libraries_at_first_key(CONSOLE_PROBE, {"pause", "beep:440:20"}, driver);
    auto after = libraries_at_first_key(CONSOLE_PROBE, {"beep:440:20", "pause"}, driver);
    auto sdl = [](const std::set<std::string>& libraries) {
        for (const auto& library : libraries)
            if (library.find("SDL2") != std::string::npos) return true;
        return false;
    };
    EXPECT_FALSE(sdl(before));
    EXPECT_TRUE(sdl(after));
}

// Without the library the program says nothing of it: its tones are silences
// of their own length, its wave sounds silent, and no audio output is opened.
TEST(StartUp, WithoutTheSoundLibraryTonesAreSilencesOfTheirLength)
{
    suite::TempDir dir;
    suite::write_file(dir / "hum.wav", suite::wave_file(suite::Samples(24000, 3000)));
    suite::Options options;
    options.directory = dir.path();
    options.timeout = 10s;
    options.arguments = {"say:start", "beep:440:300", "sound:hum.wav", "beep:0:100", "say:end"};
    options.environment = suite::disk_driver(dir / "capture.raw");
    const char* asan = std::getenv("ASAN_OPTIONS");
    options.environment.push_back({"LD_PRELOAD", WITHOUT_SDL_LIBRARY});
    // A sanitized program wants its runtime first; this library may come before it.
    options.environment.push_back(
        {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"});
    auto started = std::chrono::steady_clock::now();
    auto t = suite::run_process(CONSOLE_PROBE, "", options);
    auto took = std::chrono::steady_clock::now() - started;
    ASSERT_TRUE(suite::finished(t));
    EXPECT_EQ(t.raw, "start\nend\ndone\n");
    EXPECT_EQ(t.errors, "");
    EXPECT_EQ(t.status, 0);
    EXPECT_GE(took, 400ms);
    EXPECT_FALSE(fs::exists(dir / "capture.raw")) << "an audio output was opened";
}

}  // namespace
