// Internal: the keyboard of the platform's terminal, while the program holds
// it in raw mode: whole key presses, and standard input read through the
// line editor.
#pragma once

#include <streambuf>
#include <string>

#include "live/key_decoder.h"

namespace console {

// The next whole key press at the terminal.
keyboard::key next_key();

// Standard input at a terminal: each line comes whole from the line editor,
// with its line break, and formatted input reads it as it would a pipe's; the
// end of input is the editor's.
class edited_input : public std::streambuf {
protected:
    int_type underflow() override;

private:
    std::string line_;
    bool ended_ = false;
};

}  // namespace console
