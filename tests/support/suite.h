// Everything a program's test needs: running the program (run.h, pty.h),
// the recording's markers and typed texts, and a readable failure when two
// long transcripts part.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/pty.h"
#include "support/run.h"

namespace suite {

// A marker as the recording writes it: marker("sleep 30") is "⟦sleep 30⟧".
std::string marker(std::string_view name);

// What the recording shows for a typewriter text: each whole UTF-8
// character followed by its "⟦sleep MS⟧".
std::string typed(std::string_view text, int delay_ms);

// The rows joined, each followed by `ending`.
std::string lines(const std::vector<std::string>& rows, std::string_view ending = "\n");

// The first n numbers std::rand() gives after std::srand(seed) in the
// programs under test: glibc's generator, or the Microsoft C runtime's for
// a Windows build.
std::vector<int> c_rand(unsigned seed, std::size_t n);

// How many characters (not bytes) a UTF-8 text holds.
std::size_t characters(std::string_view text);

// One line per event: "[marker]" or "\"text\"", for a readable failure.
std::string describe(const std::vector<Event>& events);

// Success when the program ended by itself: neither timed out nor flooded
// its output. Tables of cases ASSERT it, so they stop at the first hang.
::testing::AssertionResult finished(const Transcript& t);

// Equal, or a failure that shows where the two first part.
::testing::AssertionResult same_run(const std::string& actual, const std::string& expected);

}  // namespace suite
