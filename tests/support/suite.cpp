/*
 * Builds the expected side of a test and compares it with what a run produced. typed, marker and
 * lines write text in the form the recording uses, run_with and run_in fill in Options and start
 * the program, and whole_run checks the result through finished and same_run. Text is stepped
 * through by UTF-8 character, so neither pauses nor failure excerpts split one. FileSizeLimit and
 * SmallDisk change the state of the process or system while they live and undo it in their
 * destructors, so programs must be started within their lifetime.
 */
#include "support/suite.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <sstream>

namespace suite {
namespace {

// In UTF-8 every byte of a character after its first has the form 10xxxxxx.
bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Counts the byte at `at` and the continuation bytes after it: 2 for "é". The result is at least 1
// even for malformed text, so loops that step by it always advance.
std::size_t character_length(std::string_view text, std::size_t at)
{
    std::size_t n = 1;
    while (at + n < text.size() && is_continuation(text[at + n])) ++n;
    return n;
}

// Up to `size` bytes of text from `from`, both ends moved back to the start
// of a character, so that a failure never shows half of one.
std::string excerpt(const std::string& text, std::size_t from, std::size_t size)
{
    auto start_of_character = [&](std::size_t at) {
        while (at > 0 && at < text.size() && is_continuation(text[at])) --at;
        return std::min(at, text.size());
    };
    // Both ends are also held to the text's size, so a start beyond a shorter text gives an empty
    // excerpt, where substr would throw.
    std::size_t begin = start_of_character(from), end = start_of_character(from + size);
    return text.substr(begin, end - begin);
}

}  // namespace

std::vector<int> c_rand(unsigned seed, std::size_t n)
{
    std::vector<int> drawn;
    if (windows_build()) {
        // The runtime's documented linear congruential generator.
        std::uint32_t state = seed;
        for (std::size_t i = 0; i < n; ++i) {
            // Unsigned arithmetic wraps at 32 bits, as the generator needs. Seed 1 gives the state
            // 2745024, whose upper half is 41, the first number drawn.
            state = state * 214013u + 2531011u;
            drawn.push_back(static_cast<int>(state >> 16 & 0x7FFF));
        }
        return drawn;
    }
    // This reseeds the test process's own generator, which any other caller of std::rand() there
    // shares.
    std::srand(seed);
    for (std::size_t i = 0; i < n; ++i) drawn.push_back(std::rand());
    return drawn;
}

// The brackets must be the same characters as open_mark and close_mark in run.cpp, or expected
// text will not match a recording.
std::string marker(std::string_view name) { return "⟦" + std::string(name) + "⟧"; }

Event shown(std::string text) { return {false, std::move(text)}; }
Event mark(std::string marker_name) { return {true, std::move(marker_name)}; }

std::string typed(std::string_view text, int delay_ms)
{
    // With a delay of 30, "né" becomes "n⟦sleep 30⟧é⟦sleep 30⟧"; the last character gets its pause
    // too.
    std::string pause_after = marker("sleep " + std::to_string(delay_ms)), out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = character_length(text, i);
        out.append(text.substr(i, n)).append(pause_after);
        i += n;
    }
    return out;
}

std::string lines(const std::vector<std::string>& rows, std::string_view ending)
{
    std::string text;
    for (const auto& row : rows) text.append(row).append(ending);
    return text;
}

std::size_t characters(std::string_view text)
{
    std::size_t count = 0;
    // Steps as typed does, so the count equals the number of pauses typed adds to the same text.
    for (std::size_t i = 0; i < text.size(); i += character_length(text, i)) ++count;
    return count;
}

std::string describe(const std::vector<Event>& events)
{
    std::ostringstream out;
    for (const auto& e : events)
        out << (e.is_marker ? "[" + e.value + "]" : "\"" + e.value + "\"") << "\n";
    return out.str();
}

Transcript run_with(const std::filesystem::path& executable, std::vector<std::string> arguments,
                    std::string_view input, Options options)
{
    // Replaces any arguments the caller had already put in options.
    options.arguments = std::move(arguments);
    return run_process(executable, input, options);
}

Transcript run_in(const std::filesystem::path& directory, std::string_view program,
                  std::string_view input, Options options)
{
    options.directory = directory;
    return run(program, input, options);
}

std::vector<std::string> entries(const std::filesystem::path& directory)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(directory))
        names.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so sorting is what makes the result
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> decimal_point(const std::string& locale_name)
{
    // A separate locale object leaves the locale of the test process unchanged.
    locale_t locale = ::newlocale(LC_ALL_MASK, locale_name.c_str(), locale_t{});
    if (!locale) return std::nullopt;
    // Copied into a string before freelocale, after which the returned pointer may no longer be
    // used.
    std::string point = ::nl_langinfo_l(RADIXCHAR, locale);
    ::freelocale(locale);
    return point;
}

::testing::AssertionResult finished(const Transcript& t)
{
    if (t.timed_out)
        return ::testing::AssertionFailure()
               << "the program did not end in time; it wrote " << t.raw.size() << " bytes";
    if (t.flooded)
        return ::testing::AssertionFailure()
               << "the program flooded its output (stopped after " << t.raw.size() << " bytes)";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult same_run(const std::string& actual, const std::string& expected)
{
    if (actual == expected) return ::testing::AssertionSuccess();
    // Stops at the end of the shorter string, so "abc" against "abcd" parts at byte 3.
    auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    std::size_t at = static_cast<std::size_t>(diff.first - actual.begin());
    // Starts up to 300 bytes before the difference: one at byte 1000 shows about bytes 700 to 1300
    // of both runs. The test keeps the unsigned subtraction from wrapping near the start.
    std::size_t from = at > 300 ? at - 300 : 0;
    return ::testing::AssertionFailure() << "runs part at byte " << at << " of " << actual.size()
                                         << " (expected " << expected.size() << ")\n--- actual:\n"
                                         << excerpt(actual, from, 600) << "\n--- expected:\n"
                                         << excerpt(expected, from, 600);
}

::testing::AssertionResult whole_run(const Transcript& t, const std::string& expected, int status)
{
    // A stopped run is reported by itself, since its status and partial output would only add
    // misleading differences.
    if (auto ended = finished(t); !ended) return ended;
    auto same = same_run(t.raw, expected);
    if (t.status == status && t.errors.empty() && same) return ::testing::AssertionSuccess();
    // Gathers every difference, so one failure shows the status, the standard error and the output
    // together.
    auto failure = ::testing::AssertionFailure();
    if (t.status != status)
        failure << "exit status " << t.status << ", expected " << status << "\n";
    if (!t.errors.empty()) failure << "standard error:\n" << t.errors << "\n";
    if (!same) failure << same.message();
    return failure;
}

// The limit and the signal's handling belong to the whole test process, and children inherit them
// through fork and exec. The test's own writes are therefore limited as well while the object
// lives.
FileSizeLimit::FileSizeLimit(unsigned long long bytes)
{
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    old_current_ = old.rlim_cur;
    old_maximum_ = old.rlim_max;
    rlimit limited = old;
    // Only the soft limit is lowered; with the hard one untouched, the destructor can raise it
    // again without special rights.
    limited.rlim_cur = static_cast<rlim_t>(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limited);
    // An ignored signal would stay ignored across exec, so the default is set here and the former
    // handler kept for the destructor.
    old_handler_ = ::signal(SIGXFSZ, SIG_DFL);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit old{static_cast<rlim_t>(old_current_), static_cast<rlim_t>(old_maximum_)};
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, old_handler_);
}

// The tmpfs is mounted over dir_, which exists by now because it is declared first. On failure the
// object still holds a plain folder with no size limit, so a test must ask unavailable() before
// relying on it.
SmallDisk::SmallDisk(std::size_t bytes)
{
    if (::geteuid() != 0) {
        why_ = "only the superuser can mount a small disk";
        return;
    }
    std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, options.c_str()) != 0)
        why_ = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
}

SmallDisk::~SmallDisk()
{
    // Runs before dir_ is destroyed, as a mounted folder could not be removed. Detaching works
    // even if something still has a file open there.
    if (!why_) ::umount2(dir_.path().c_str(), MNT_DETACH);
}

void SmallDisk::fill(std::string_view name) const
{
    int fd = ::open((dir_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string block(4096, 'x');
    // A failed write halves the block, from 4096 down to 1, and a successful one repeats the same
    // size. The loop ends when even a single byte is refused, which fills the last partial block.
    for (std::size_t size = block.size(); size > 0;)
        if (::write(fd, block.data(), size) <= 0) size /= 2;
    ::close(fd);
}

}  // namespace suite
