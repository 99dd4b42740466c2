// Internal: whole key presses from the bytes a terminal sends.
//
// A terminal sends a key as bytes: a character as its UTF-8 sequence, an
// arrow or a function key as an escape sequence. A key read takes exactly one
// key's bytes, so that nothing of a key is left for the next read. The Esc
// key sends the byte that also starts every sequence; it is told apart by the
// short wait after it, in which a sequence would have gone on.
#pragma once

#include <string>

namespace console::keyboard {

// A key press: its character's code point, or one of the two values below.
// `bytes` are the bytes it came as.
struct key {
    int code;
    std::string bytes;
};

// A key that types no character: an arrow, a function key, Home, End, the
// page keys (with or without modifiers), a key pressed with Alt.
inline constexpr int special = 0x110000;  // beyond every code point
// The keyboard can give no more.
inline constexpr int ended = -1;

inline constexpr int escape = 0x1B;

// The bytes of a keyboard, looked at one ahead.
class byte_source {
public:
    virtual ~byte_source() = default;
    // The next byte, not taken yet: with `briefly`, waiting only as long as
    // a key's bytes may lag behind each other. A negative value when no byte
    // came (in that wait) or the keyboard can give no more.
    virtual int peek(bool briefly) = 0;
    // Takes the byte peek gave.
    virtual void take() = 0;
};

// Takes one whole key press from `in`; a key's code is `ended` when the
// keyboard has ended before it.
key take_key(byte_source& in);

}  // namespace console::keyboard
