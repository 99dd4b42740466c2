// Tones and wave sounds of the terminal backend, as they reach the audio
// output. SDL's disk driver writes the mixed output to a file at real-time
// pace; the device format is 16-bit mono at 48000 Hz, so the file holds one
// signed 16-bit sample per 1/48 ms, and silence is exact zero.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/suite.h"

using namespace std::chrono_literals;

namespace {

constexpr int rate = 48000;
constexpr double per_ms = rate / 1000.0;
constexpr double pi = 3.14159265358979323846;
constexpr int tone_peak = 9830;  // the backend's tone level, 0.3 of full scale

constexpr bool built_with_sound = sizeof(SOUND_LIBRARY) > 1;
#define REQUIRE_SOUND()                                                                            \
    if (!built_with_sound) GTEST_SKIP() << "built without an audio library (install libsdl2-dev)"; \
    if (suite::windows_build()) GTEST_SKIP() << "a Windows build sounds through the system"

using Samples = std::vector<std::int16_t>;

// ---- wave files written by the tests ----

// A PCM wave file; sample(frame, channel) gives a value in [-1, 1].
std::string wave_file(int sample_rate, int channels, int bits, int frames,
                      const std::function<double(int, int)>& sample)
{
    auto put = [](std::string& s, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    int frame_bytes = channels * bits / 8;
    std::uint32_t data_bytes = static_cast<std::uint32_t>(frames * frame_bytes);
    std::string s = "RIFF";
    put(s, 36 + data_bytes, 4);
    s += "WAVEfmt ";
    put(s, 16, 4);
    put(s, 1, 2);  // PCM
    put(s, static_cast<std::uint32_t>(channels), 2);
    put(s, static_cast<std::uint32_t>(sample_rate), 4);
    put(s, static_cast<std::uint32_t>(sample_rate * frame_bytes), 4);
    put(s, static_cast<std::uint32_t>(frame_bytes), 2);
    put(s, static_cast<std::uint32_t>(bits), 2);
    s += "data";
    put(s, data_bytes, 4);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            double x = sample(f, c);
            if (bits == 8)
                put(s, static_cast<std::uint32_t>(std::lround(128 + 127 * x)), 1);
            else
                put(s,
                    static_cast<std::uint32_t>(static_cast<std::uint16_t>(
                        static_cast<std::int16_t>(std::lround(32767 * x)))),
                    2);
        }
    return s;
}

// The fixtures, in formats other than the device's, so that each is converted.
void write_fixtures(const suite::TempDir& dir)
{
    // 300 Hz hum for 500 ms: 16-bit stereo at 22050 Hz, the same in both channels.
    suite::write_file(dir / "hum.wav", wave_file(22050, 2, 16, 11025, [](int f, int) {
                          return 0.2 * std::sin(2 * pi * 300 * f / 22050.0);
                      }));
    // A steady level for one second: 16-bit stereo at 22050 Hz, channels
    // 0.5 and 0.25 of full scale, so the mono mix is 0.375 (12288).
    suite::write_file(dir / "long.wav", wave_file(22050, 2, 16, 22050,
                                                  [](int, int c) { return c == 0 ? 0.5 : 0.25; }));
    // A steady negative level for 300 ms: 8-bit mono at 11025 Hz, -64/127 of
    // full scale after conversion (-16384, as unsigned 8-bit 64).
    suite::write_file(dir / "short.wav",
                      wave_file(11025, 1, 8, 3307, [](int, int) { return -64.0 / 127; }));
    // Near full scale, already in the device's format, for one second.
    suite::write_file(dir / "loud.wav",
                      wave_file(48000, 1, 16, 48000, [](int, int) { return 30000.0 / 32767; }));
    suite::write_file(dir / "notes.wav", "not a wave file\n");
}

// ---- running the probe ----

struct Capture {
    suite::Transcript run;
    Samples samples;
};

// Runs the console probe with the disk driver writing into dir/capture.raw.
Capture capture(const suite::TempDir& dir, std::vector<std::string> ops)
{
    std::string file = (dir / "capture.raw").string();
    suite::Options options;
    options.directory = dir.path();
    // Older SDL versions read the first pair, newer ones the second.
    options.environment = {{"SDL_AUDIODRIVER", "disk"},
                           {"SDL_AUDIO_DRIVER", "disk"},
                           {"SDL_DISKAUDIOFILE", file},
                           {"SDL_AUDIO_DISK_OUTPUT_FILE", file}};
    Capture c{suite::run_with(CONSOLE_PROBE, std::move(ops), "", options), {}};
    std::string raw = suite::read_file(file);
    c.samples.resize(raw.size() / 2);
    std::copy_n(raw.data(), c.samples.size() * 2, reinterpret_cast<char*>(c.samples.data()));
    return c;
}

void expect_clean_run(const Capture& c)
{
    EXPECT_TRUE(suite::whole_run(c.run, "done\n"));
    EXPECT_FALSE(c.samples.empty()) << "the disk driver captured nothing";
}

// ---- reading the capture ----

struct Span {
    std::size_t begin, end;  // [begin, end)
    double ms() const { return static_cast<double>(end - begin) / per_ms; }
};

// Runs of samples for which `inside` holds, parted by at least 5 ms where it
// does not (a tone's own zero crossings are single samples).
std::vector<Span> spans(const Samples& s, const std::function<bool(int)>& inside)
{
    std::vector<Span> found;
    constexpr std::size_t parting = 5 * rate / 1000;
    std::optional<std::size_t> begin;
    std::size_t last = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (inside(s[i])) {
            if (begin && i - last > parting) {
                found.push_back({*begin, last + 1});
                begin.reset();
            }
            if (!begin) begin = i;
            last = i;
        }
    }
    if (begin) found.push_back({*begin, last + 1});
    return found;
}

std::vector<Span> sounding(const Samples& s)
{
    return spans(s, [](int v) { return v != 0; });
}

// Frequency from the zero crossings of s - offset inside the span, leaving
// out its first and last 3 ms (the tone's ramps), each crossing placed
// between its two samples by linear interpolation.
double frequency(const Samples& s, Span span, double offset = 0)
{
    std::size_t margin = 3 * rate / 1000;
    std::vector<double> crossings;
    for (std::size_t i = span.begin + margin; i + 1 < span.end - margin; ++i) {
        double a = s[i] - offset, b = s[i + 1] - offset;
        if ((a < 0 && b >= 0) || (a >= 0 && b < 0))
            crossings.push_back(static_cast<double>(i) + a / (a - b));
    }
    if (crossings.size() < 3) return 0;
    double seconds = (crossings.back() - crossings.front()) / rate;
    return static_cast<double>(crossings.size() - 1) / 2 / seconds;
}

bool near(int v, int level, int tolerance) { return std::abs(v - level) <= tolerance; }

// ---- the tones ----

TEST(Tones, EachToneHasItsFrequencyAndLength)
{
    REQUIRE_SOUND();
    struct Case {
        int hz, ms;
    } cases[] = {
        {50, 100}, {1800, 100}, {440, 300}, {1000, 500}, {1500, 200}, {600, 1000},
    };
    std::vector<std::string> ops;
    for (const auto& c : cases) {
        ops.push_back("beep:" + std::to_string(c.hz) + ":" + std::to_string(c.ms));
        ops.push_back("sleep:150");
        ops.push_back("beep:0:200");  // silence
        ops.push_back("sleep:100");
    }
    suite::TempDir dir;
    auto c = capture(dir, ops);
    expect_clean_run(c);
    auto tones = sounding(c.samples);
    ASSERT_EQ(tones.size(), std::size(cases));
    for (std::size_t i = 0; i < tones.size(); ++i) {
        SCOPED_TRACE(std::to_string(cases[i].hz) + " Hz for " + std::to_string(cases[i].ms) +
                     " ms");
        EXPECT_NEAR(tones[i].ms(), cases[i].ms, 1.0);
        EXPECT_NEAR(frequency(c.samples, tones[i]), cases[i].hz, 1.0);
        auto [lo, hi] = std::minmax_element(c.samples.begin() + tones[i].begin,
                                            c.samples.begin() + tones[i].end);
        EXPECT_NEAR(*hi, tone_peak, 2);
        EXPECT_NEAR(*lo, -tone_peak, 2);
    }
}

// Ramps against clicks: a tone starts and ends at silence, not at a jump,
// and reaches its full level within 2 ms.
TEST(Tones, ToneRisesAndFallsWithoutAClick)
{
    REQUIRE_SOUND();
    suite::TempDir dir;
    auto c = capture(dir, {"beep:1000:100", "sleep:50"});
    expect_clean_run(c);
    auto tones = sounding(c.samples);
    ASSERT_EQ(tones.size(), 1u);
    auto peak_in = [&](std::size_t from, std::size_t to) {
        int peak = 0;
        for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(c.samples[i]));
        return peak;
    };
    std::size_t ms = rate / 1000, b = tones[0].begin, e = tones[0].end;
    EXPECT_LT(peak_in(b, b + ms / 10), tone_peak / 50);          // first 0.1 ms
    EXPECT_LT(peak_in(e - ms / 10, e), tone_peak / 50);          // last 0.1 ms
    EXPECT_GT(peak_in(b + 2 * ms, b + 3 * ms), tone_peak - 10);  // full level after 2 ms
}

// ---- wave sounds ----

// Every wave test plays the fixture files from a fresh working directory.
class WaveSounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_SOUND();
        write_fixtures(dir);
    }
    suite::TempDir dir;
};

TEST_F(WaveSounds, AWaveFileSoundsInTheDeviceFormat)
{
    // The tone opens the output; the hum comes after it, not before.
    auto c = capture(dir, {"beep:1000:100", "sleep:100", "sound:hum.wav", "sleep:700"});
    expect_clean_run(c);
    auto heard = sounding(c.samples);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_NEAR(frequency(c.samples, heard[0]), 1000, 1.0);
    EXPECT_NEAR(heard[1].ms(), 500, 1.0);
    EXPECT_NEAR(frequency(c.samples, heard[1]), 300, 1.0);
    auto hi =
        *std::max_element(c.samples.begin() + heard[1].begin, c.samples.begin() + heard[1].end);
    EXPECT_NEAR(hi, 0.2 * 32767, 0.02 * 32767);
}

TEST_F(WaveSounds, ASecondSoundCutsOffTheFirst)
{
    auto c = capture(dir, {"sound:long.wav", "sleep:300", "sound:short.wav", "sleep:1000"});
    expect_clean_run(c);
    auto first = spans(c.samples, [](int v) { return near(v, 12288, 300); });
    auto second = spans(c.samples, [](int v) { return near(v, -16384, 400); });
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // The first sound stops where the second starts, long before its second
    // is up, and does not come back after the second.
    EXPECT_LT(first[0].ms(), 900);
    EXPECT_LT(second[0].begin - first[0].end, 5u);
    EXPECT_NEAR(second[0].ms(), 300, 1.0);
    auto after = sounding(Samples(c.samples.begin() + second[0].end + 48, c.samples.end()));
    EXPECT_TRUE(after.empty()) << "sound after the second wave ended";
}

TEST_F(WaveSounds, AToneSoundsOverAWaveWhichGoesOn)
{
    auto c = capture(dir, {"sound:long.wav", "sleep:200", "beep:1000:300", "sleep:800"});
    expect_clean_run(c);
    auto wave = sounding(c.samples);
    ASSERT_EQ(wave.size(), 1u);
    EXPECT_NEAR(wave[0].ms(), 1000, 1.0);  // the whole second, tone or no tone
    // The converted level ripples by some 30 around 12288 and rings at its
    // two edges, which are left out.
    Samples during(c.samples.begin() + wave[0].begin + 24, c.samples.begin() + wave[0].end - 24);
    auto tone = spans(during, [](int v) { return !near(v, 12288, 60); });
    ASSERT_EQ(tone.size(), 1u);
    EXPECT_NEAR(tone[0].ms(), 300, 1.0);
    EXPECT_NEAR(frequency(during, tone[0], 12288), 1000, 1.0);
    auto [lo, hi] =
        std::minmax_element(during.begin() + tone[0].begin, during.begin() + tone[0].end);
    EXPECT_NEAR(*hi, 12288 + tone_peak, 35);
    EXPECT_NEAR(*lo, 12288 - tone_peak, 35);
}

// Where tone and wave together pass full scale the sum is clipped, never
// wrapped round to the opposite sign.
TEST_F(WaveSounds, ToneOverALoudWaveIsClipped)
{
    auto c = capture(dir, {"sound:loud.wav", "sleep:100", "beep:500:300", "sleep:800"});
    expect_clean_run(c);
    auto wave = sounding(c.samples);
    ASSERT_EQ(wave.size(), 1u);
    auto [lo, hi] =
        std::minmax_element(c.samples.begin() + wave[0].begin, c.samples.begin() + wave[0].end);
    EXPECT_EQ(*hi, 32767);
    EXPECT_GE(*lo, 30000 - tone_peak - 3);
}

TEST_F(WaveSounds, AMissingOrBadFileLeavesThePlayingSoundAlone)
{
    // The wave is read aside: the last wait leaves it time to start late.
    auto c = capture(dir, {"sound:long.wav", "sleep:200", "sound:missing.wav", "sound:notes.wav",
                           "sound:", "sleep:1300"});
    expect_clean_run(c);
    auto wave = sounding(c.samples);
    ASSERT_EQ(wave.size(), 1u);
    EXPECT_NEAR(wave[0].ms(), 1000, 1.0);
    auto steady = spans(c.samples, [](int v) { return near(v, 12288, 300); });
    ASSERT_EQ(steady.size(), 1u);
    EXPECT_NEAR(steady[0].ms(), 1000, 1.0);
}

// The bounds of a wave file: at most 30 seconds of sound and 16 MiB. One
// beyond them is passed over like a missing one, and what plays goes on.
TEST_F(WaveSounds, AWaveBeyondItsBoundsIsPassedOver)
{
    // 31 seconds in 31 KB, at a rate of 1000 Hz.
    suite::write_file(dir / "long_slow.wav",
                      wave_file(1000, 1, 8, 31000, [](int, int) { return 0.5; }));
    // 17 MiB that hold 23 seconds, 16-bit stereo at 192000 Hz; half a second
    // of the same format plays.
    suite::write_file(dir / "large.wav",
                      wave_file(192000, 2, 16, (17 << 20) / 4, [](int, int) { return 0.5; }));
    suite::write_file(dir / "fine.wav",
                      wave_file(192000, 2, 16, 96000, [](int, int) { return 0.25; }));
    auto c = capture(dir, {"sound:fine.wav", "sleep:100", "sound:long_slow.wav", "sleep:100",
                           "sound:large.wav", "sleep:600"});
    expect_clean_run(c);
    auto heard = sounding(c.samples);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0].ms(), 500, 1.0);
    auto steady = spans(c.samples, [](int v) { return near(v, 8192, 300); });
    ASSERT_EQ(steady.size(), 1u);
    EXPECT_NEAR(steady[0].ms(), 500, 1.0);
}

// A data chunk that claims 4 GB in a file of half a second: what the file
// holds plays, in a program that may not reserve even 1 GiB.
TEST_F(WaveSounds, AWaveClaimingMoreThanItsFileHoldsPlaysWhatItHolds)
{
    if (suite::address_sanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves more than any such limit";
    std::string file = wave_file(192000, 2, 16, 96000, [](int, int) { return 0.25; });
    for (std::size_t at : {std::size_t{4}, std::size_t{40}})
        for (int i = 0; i < 4; ++i) file[at + static_cast<std::size_t>(i)] = '\xF0';
    suite::write_file(dir / "claims.wav", file);
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &before), 0);
    rlimit limit = before;
    limit.rlim_cur = rlim_t{1} << 30;
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    auto c = capture(dir, {"sound:claims.wav", "sleep:800"});
    ::setrlimit(RLIMIT_AS, &before);
    expect_clean_run(c);
    auto heard = sounding(c.samples);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0].ms(), 500, 1.0);
}

// ---- without a device ----

// No driver variable: whatever this machine has (without a sound card, no
// device at all); and ALSA asked for a card that does not exist, which
// would make the ALSA library print its own error lines.
const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>
    no_device_cases = {
        {"machine default", {}},
        {"missing ALSA card",
         {{"SDL_AUDIODRIVER", "alsa"}, {"SDL_AUDIO_DRIVER", "alsa"}, {"AUDIODEV", "hw:37"}}},
};

TEST(WithoutADevice, BeepsKeepTheirTimeAndNothingIsPrinted)
{
    suite::TempDir dir;
    write_fixtures(dir);
    for (const auto& [name, environment] : no_device_cases) {
        SCOPED_TRACE(name);
        suite::Options options;
        options.directory = dir.path();
        options.environment = environment;
        auto started = std::chrono::steady_clock::now();
        auto t = suite::run_with(CONSOLE_PROBE,
                                 {"say:start", "sound:missing.wav", "beep:440:300", "sound:hum.wav",
                                  "beep:0:100", "say:end"},
                                 "", options);
        auto took = std::chrono::steady_clock::now() - started;
        ASSERT_TRUE(suite::finished(t));
        EXPECT_TRUE(suite::whole_run(t, "start\nend\ndone\n"));
        EXPECT_GE(took, 400ms);
    }
}

// ---- Ctrl-C ----

// The disk driver's variables, set in this process for a child that cannot
// be given its own environment, and taken away again.
class DiskDriver {
public:
    explicit DiskDriver(const suite::TempDir& dir)
    {
        std::string file = (dir / "capture.raw").string();
        for (const char* name : {"SDL_AUDIODRIVER", "SDL_AUDIO_DRIVER"}) ::setenv(name, "disk", 1);
        for (const char* name : {"SDL_DISKAUDIOFILE", "SDL_AUDIO_DISK_OUTPUT_FILE"})
            ::setenv(name, file.c_str(), 1);
    }
    ~DiskDriver()
    {
        for (const char* name : {"SDL_AUDIODRIVER", "SDL_AUDIO_DRIVER", "SDL_DISKAUDIOFILE",
                                 "SDL_AUDIO_DISK_OUTPUT_FILE"})
            ::unsetenv(name);
    }
};

// A first beep brings up the audio before "ready"; Ctrl-C then comes
// during a long one.
const std::vector<std::string> interrupted_ops = {"color:1E", "beep:440:50", "say:ready",
                                                  "beep:440:20000", "say:after"};

TEST(CtrlC, DuringABeepEndsTheProgramWithTheTerminalRestored)
{
    if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    for (bool with_device : {true, false}) {
        SCOPED_TRACE(with_device ? "capturing device" : "machine default");
        suite::TempDir dir;
        std::optional<DiskDriver> driver;
        if (with_device) driver.emplace(dir);
        suite::PtySession session(CONSOLE_PROBE, interrupted_ops);
        driver.reset();
        ASSERT_TRUE(session.wait_for("ready\r\n"));
        std::this_thread::sleep_for(150ms);
        session.send("\x03");
        EXPECT_EQ(session.wait_exit(), 128 + SIGINT);
        session.drain(50ms);
        EXPECT_EQ(session.output().find("after"), std::string::npos);
        EXPECT_NE(session.output().find("\x1b[0m"), std::string::npos) << "colours not reset";
        termios modes = session.modes();
        EXPECT_TRUE((modes.c_lflag & ICANON) && (modes.c_lflag & ECHO));
    }
}

// With input and output not terminals, nothing of the terminal is armed
// before the audio starts; SIGINT must still end the program.
TEST(CtrlC, InterruptEndsAProgramWithoutATerminal)
{
    if (suite::windows_build()) GTEST_SKIP() << "a Windows program has no SIGINT";
    suite::TempDir dir;
    DiskDriver driver(dir);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        ::close(STDIN_FILENO);
        std::vector<std::string> args = {"beep:440:50", "say:ready", "beep:440:20000"};
        std::vector<char*> argv{const_cast<char*>(CONSOLE_PROBE)};
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(CONSOLE_PROBE, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string seen;
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (seen.find("ready\n") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        pollfd fd{out[0], POLLIN, 0};
        if (::poll(&fd, 1, 100) <= 0) continue;
        char buffer[256];
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(seen, "ready\n");
    std::this_thread::sleep_for(150ms);
    ::kill(pid, SIGINT);
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) std::this_thread::sleep_for(50ms);
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ::close(out[0]);
    EXPECT_TRUE(ended) << "still running 5 s after SIGINT";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
}

}  // namespace
