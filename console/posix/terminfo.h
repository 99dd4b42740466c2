// Internal: whether the terminal takes the console's escape sequences, told
// from its name and its terminfo description as a terminal library would,
// without linking one.
//
// The sequences are ANSI ones. A terminal takes them when its description
// clears the screen or sets a text colour with an ANSI control sequence (one
// that starts with ESC [); no sequence is for a terminal named "dumb", for no
// name at all, or for a description that does neither (a VT52, a teletype).
// A terminal without a readable description is taken for an ANSI one, as
// nearly every terminal today is.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace console::terminfo {

// Places of the two string capabilities in a compiled description.
inline constexpr std::size_t clear_screen = 5;
inline constexpr std::size_t set_a_foreground = 359;

// The folders searched for descriptions, in the terminal libraries' order:
// $TERMINFO, ~/.terminfo, each folder of $TERMINFO_DIRS (an empty entry
// standing for the system's folders), then the system's folders. A null
// argument is a variable that is not set.
std::vector<std::filesystem::path> search_folders(const char* terminfo, const char* home,
                                                  const char* terminfo_dirs);

// The string capability at `index` of a compiled description given whole:
// empty where the terminal lacks it, nothing where the bytes are not a
// description.
std::optional<std::string> string_capability(std::string_view description, std::size_t index);

// The decision for the terminal named `term` (null where TERM is not set),
// its description the first one found in `folders`.
bool takes_sequences(const char* term, const std::vector<std::filesystem::path>& folders);

// The decision for this process's own terminal, from its environment.
bool terminal_takes_sequences();

}  // namespace console::terminfo
