// The standard streams on Windows, in both backends, set up before main.
//
// The bytes a program writes to a pipe or a file are the bytes it writes on
// every other platform: UTF-8 with a line feed for each line break. Data
// files opened in text mode keep that convention too; the programs' readers
// take a carriage return as white space, so files written either way load.
// A console window is given characters instead of bytes: its code page
// cannot garble UTF-8 text written as UTF-16, nor text typed as UTF-16 and
// read as UTF-8.
#include "windows/streams.h"

#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <io.h>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <streambuf>

#include "common/utf8.h"
#include "windows/utf16.h"

namespace console::windows {
namespace {

// How many of the bytes make whole UTF-8 characters; the rest, the start
// of a character cut off at the end, waits for its other bytes.
std::size_t whole_characters(std::string_view bytes)
{
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        unsigned char byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if (utf8::is_continuation(byte)) continue;
        return utf8::sequence_length(byte) > back ? bytes.size() - back : bytes.size();
    }
    return bytes.size();
}

class console_output : public std::streambuf {
public:
    explicit console_output(HANDLE console) : console_(console) { setp(buffer_, buffer_ + size); }

protected:
    int_type overflow(int_type c) override
    {
        sync();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }

    int sync() override
    {
        std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
        std::size_t whole = whole_characters(pending);
        write_console(console_, pending.substr(0, whole));
        std::size_t rest = pending.size() - whole;
        std::memmove(buffer_, pbase() + whole, rest);
        setp(buffer_, buffer_ + size);
        pbump(static_cast<int>(rest));
        return 0;
    }

private:
    static constexpr std::size_t size = 4096;
    HANDLE console_;
    char buffer_[size];
};

// Lines as the console gives them, typed with its own editing and echo and
// ended by Enter, where the library does not edit them itself (the recording
// build, or output redirected). Ctrl+Z ends the input, as the C runtime has it.
class console_input : public std::streambuf {
public:
    explicit console_input(HANDLE console) : console_(console) {}

protected:
    int_type underflow() override
    {
        while (gptr() == egptr() && !ended_) read_more();
        if (gptr() == egptr()) return traits_type::eof();
        return traits_type::to_int_type(*gptr());
    }

private:
    void read_more()
    {
        wchar_t typed[1024];
        std::size_t held = 0;
        if (high_surrogate_) typed[held++] = high_surrogate_;
        high_surrogate_ = 0;
        DWORD got = 0;
        SetLastError(ERROR_SUCCESS);
        bool read = ReadConsoleW(console_, typed + held,
                                 static_cast<DWORD>(std::size(typed) - held), &got, nullptr) != 0;
        // Ctrl+C breaks off the read; its handler ends the program meanwhile.
        if (got == 0 && GetLastError() == ERROR_OPERATION_ABORTED) {
            Sleep(10);
            return;
        }
        if (!read || got == 0) {
            ended_ = true;
            return;
        }
        std::wstring text;
        for (wchar_t c : std::wstring_view(typed, held + got)) {
            if (c == L'\x1A') {
                ended_ = true;
                break;
            }
            if (c != L'\r') text += c;  // Enter gives CR LF; a line break is LF
        }
        if (!ended_ && !text.empty() && IS_HIGH_SURROGATE(text.back())) {
            high_surrogate_ = text.back();  // its pair comes with the next read
            text.pop_back();
        }
        text_ = narrow(text);
        setg(text_.data(), text_.data(), text_.data() + text_.size());
    }

    HANDLE console_;
    std::string text_;
    wchar_t high_surrogate_ = 0;
    bool ended_ = false;
};

// A stream's buffer replaced for as long as the program runs; at exit the
// last text is written and the stream gets its own buffer back.
class replaced_buffer {
public:
    replaced_buffer(std::ios& stream, std::unique_ptr<std::streambuf> ours)
        : stream_(stream), ours_(std::move(ours)), original_(stream.rdbuf(ours_.get()))
    {
    }
    ~replaced_buffer()
    {
        ours_->pubsync();
        stream_.rdbuf(original_);
    }
    replaced_buffer(const replaced_buffer&) = delete;
    replaced_buffer& operator=(const replaced_buffer&) = delete;

private:
    std::ios& stream_;
    std::unique_ptr<std::streambuf> ours_;
    std::streambuf* original_;
};

class standard_streams {
public:
    standard_streams()
    {
        _fmode = _O_BINARY;  // the mode of files opened without one
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
        HANDLE in = GetStdHandle(STD_INPUT_HANDLE), out = GetStdHandle(STD_OUTPUT_HANDLE),
               err = GetStdHandle(STD_ERROR_HANDLE);
        if (is_console(out)) out_.emplace(std::cout, std::make_unique<console_output>(out));
        if (is_console(err)) {
            err_.emplace(std::cerr, std::make_unique<console_output>(err));
            log_.emplace(std::clog, std::make_unique<console_output>(err));
        }
        if (is_console(in)) in_.emplace(std::cin, std::make_unique<console_input>(in));
    }

private:
    std::optional<replaced_buffer> out_, err_, log_, in_;
};

}  // namespace

void set_up_standard_streams() { static const standard_streams streams; }

namespace {

const bool set_up_with_the_program = (set_up_standard_streams(), true);

}  // namespace
}  // namespace console::windows
