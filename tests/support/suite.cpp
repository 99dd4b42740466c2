/*
 * Builds the transcripts that tests expect and compares them with what a program wrote. marker(),
 * typed() and lines() make expected text in the recording's own notation, while run_with() and
 * run_in() fill in one field of their copy of the Options and pass the run on. whole_run() judges
 * the result: it asks finished() first, then same_run() for the output, and adds exit status and
 * standard error. Text is cut and counted by whole UTF-8 characters throughout.
 */
#include "support/suite.h"

#include <algorithm>
#include <langinfo.h>
#include <locale.h>
#include <sstream>

namespace suite {
namespace {

bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// At least 1, even at a stray byte, so loops that step by it always move on. "⟦" gives 3: one lead
// byte and two continuation bytes.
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
    // A position at or past the end becomes the text's size, so an excerpt near the end is shorter
    // and substr() never throws.
    auto start_of_character = [&](std::size_t at) {
        while (at > 0 && at < text.size() && is_continuation(text[at])) --at;
        return std::min(at, text.size());
    };
    std::size_t begin = start_of_character(from), end = start_of_character(from + size);
    return text.substr(begin, end - begin);
}

}  // namespace

// The brackets must be the same characters that parse_transcript() looks for.
std::string marker(std::string_view name) { return "⟦" + std::string(name) + "⟧"; }

Event shown(std::string text) { return {false, std::move(text)}; }
Event mark(std::string marker_name) { return {true, std::move(marker_name)}; }

std::string typed(std::string_view text, int delay_ms)
{
    // typed("hé", 30) gives "h⟦sleep 30⟧é⟦sleep 30⟧": the last character has its pause too, and so
    // does a line break.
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
    // The ending follows the last row as well: "a" and "b" give "a\nb\n", and no rows give an
    // empty text.
    for (const auto& row : rows) text.append(row).append(ending);
    return text;
}

std::size_t characters(std::string_view text)
{
    std::size_t count = 0;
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
    // directory_iterator promises no order, so sorting is what lets a test compare the list.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> decimal_point(const std::string& locale_name)
{
    // A locale object of its own, so the test process's current locale stays as it was.
    locale_t locale = ::newlocale(LC_ALL_MASK, locale_name.c_str(), locale_t{});
    if (!locale) return std::nullopt;
    // Copied into a string before freelocale(), as the pointer belongs to the locale.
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
    // Stops at the end of the shorter text: if one is the beginning of the other, they part at the
    // shorter one's size.
    auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    std::size_t at = static_cast<std::size_t>(diff.first - actual.begin());
    // Up to 300 bytes before the difference are shown: at byte 1000 both excerpts cover about 700
    // to 1300, at byte 120 they start at 0.
    std::size_t from = at > 300 ? at - 300 : 0;
    return ::testing::AssertionFailure() << "runs part at byte " << at << " of " << actual.size()
                                         << " (expected " << expected.size() << ")\n--- actual:\n"
                                         << excerpt(actual, from, 600) << "\n--- expected:\n"
                                         << excerpt(expected, from, 600);
}

::testing::AssertionResult whole_run(const Transcript& t, const std::string& expected, int status)
{
    // A run that was stopped is reported as just that; its status and cut-off output would only
    // hide the cause.
    if (auto ended = finished(t); !ended) return ended;
    auto same = same_run(t.raw, expected);
    if (t.status == status && t.errors.empty() && same) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure();
    if (t.status != status)
        failure << "exit status " << t.status << ", expected " << status << "\n";
    if (!t.errors.empty()) failure << "standard error:\n" << t.errors << "\n";
    if (!same) failure << same.message();
    return failure;
}

}  // namespace suite
