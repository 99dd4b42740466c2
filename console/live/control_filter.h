// Internal: the programs' text shown harmlessly on a terminal.
//
// Text a program writes may hold data (a name read from a file) with control
// characters that a terminal takes as commands: another character set, a new
// title, the alternate screen. At a terminal each such character is shown as
// U+FFFD, the replacement character: visible, one column wide as the
// character it stands for counts one in a field, and never a command. Tab,
// line feed and carriage return keep their plain effect. No program's own
// text holds a Backspace, so one from data cannot move the cursor back over
// what was written; and the bell rings only in a program whose own text
// rings it. The library's own sequences, and the line editor's Backspace,
// do not pass here: they go to the terminal directly.
#pragma once

#include <streambuf>
#include <string>

namespace console {

// Whether the program's own text rings the bell: one definition a program,
// chosen when it is linked (live/bell.cpp, live/bell_rings.cpp).
extern const bool text_rings_bell;

class control_filter : public std::streambuf {
public:
    // Shows the text on `screen`, the stream buffer that reaches the terminal.
    explicit control_filter(std::streambuf* screen) : screen_(screen) {}

    // Writes out a character whose bytes the text never completed.
    void finish();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override { return screen_->pubsync(); }

private:
    void show(unsigned char byte, std::string& shown);

    std::streambuf* screen_;
    std::string started_;      // the first bytes of a character written in parts
    std::size_t missing_ = 0;  // how many more bytes it needs
};

}  // namespace console
