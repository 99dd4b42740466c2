// Internal: the programs' text shown harmlessly on a terminal.
//
// Text a program writes may hold data (a name read from a file) with control
// characters that a terminal takes as commands: another character set, a new
// title, the alternate screen. At a terminal each such character is shown as
// U+FFFD, the replacement character: visible, one column wide as the
// character it stands for counts one in a field, and never a command. Tab,
// line feed, carriage return, backspace and bell keep their plain effect. The
// library's own sequences do not pass here: they go to the terminal directly.
#pragma once

#include <streambuf>
#include <string>

namespace console {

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
