#include "support/suite.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace suite {
namespace {

std::size_t character_length(std::string_view text, std::size_t at)
{
    std::size_t n = 1;
    while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;
    return n;
}

}  // namespace

std::vector<int> c_rand(unsigned seed, std::size_t n)
{
    std::vector<int> drawn;
    if (windows_build()) {
        // The runtime's documented linear congruential generator.
        std::uint32_t state = seed;
        for (std::size_t i = 0; i < n; ++i) {
            state = state * 214013u + 2531011u;
            drawn.push_back(static_cast<int>(state >> 16 & 0x7FFF));
        }
        return drawn;
    }
    std::srand(seed);
    for (std::size_t i = 0; i < n; ++i) drawn.push_back(std::rand());
    return drawn;
}

std::string marker(std::string_view name) { return "⟦" + std::string(name) + "⟧"; }

std::string typed(std::string_view text, int delay_ms)
{
    std::string pause = marker("sleep " + std::to_string(delay_ms)), out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = character_length(text, i);
        out.append(text.substr(i, n)).append(pause);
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

::testing::AssertionResult finished(const Transcript& t)
{
    if (t.timed_out)
        return ::testing::AssertionFailure() << "the program did not end in time; it wrote "
                                             << t.raw.size() << " bytes";
    if (t.flooded)
        return ::testing::AssertionFailure()
               << "the program flooded its output (stopped after " << t.raw.size() << " bytes)";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult same_run(const std::string& actual, const std::string& expected)
{
    if (actual == expected) return ::testing::AssertionSuccess();
    auto diff = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    std::size_t at = static_cast<std::size_t>(diff.first - actual.begin());
    std::size_t from = at > 300 ? at - 300 : 0;
    return ::testing::AssertionFailure()
           << "runs part at byte " << at << " of " << actual.size() << " (expected "
           << expected.size() << ")\n--- actual:\n"
           << actual.substr(from, 600) << "\n--- expected:\n"
           << expected.substr(from, 600);
}

}  // namespace suite
