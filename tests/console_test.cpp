// The console library: the recording backend's markers, formatted input and
// keys, and the terminal backend on a pipe and on a pseudo-terminal.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <console/text.h>

#include "ansi/sequences.h"
#include "live/color_code.h"
#include "live/colours.h"
#include "live/control_filter.h"
#include "live/key_decoder.h"
#include "live/wave_bounds.h"
#include "support/suite.h"

using namespace std::chrono_literals;

namespace {

// The console probe on the recording backend and on the terminal backend.
const std::filesystem::path recording_probe = CONSOLE_PROBE_TRACE;
const std::filesystem::path terminal_probe = CONSOLE_PROBE;

TEST(RecordingConsole, EveryOperationWritesItsMarker)
{
    struct Case {
        std::string op, marker;
    } cases[] = {
        {"cls", "⟦cls⟧"},
        {"color:2f", "⟦color 2f⟧"},
        {"color:A", "⟦color A⟧"},
        {"color:0E", "⟦color 0E⟧"},
        {"attr:12", "⟦attr 12⟧"},
        {"title:Roulette  game ", "⟦title Roulette  game ⟧"},
        {"title:", "⟦title ⟧"},
        {"width:200", "⟦width 200⟧"},
        {"beep:600:1000", "⟦beep 600 1000⟧"},
        {"beep:0:100", "⟦beep 0 100⟧"},
        {"sleep:30", "⟦sleep 30⟧"},
        {"sound:win.wav", "⟦sound win.wav⟧"},
        {"codepage", "⟦codepage 1251 report⟧"},
        {"locale", "⟦locale all⟧"},
    };
    for (const auto& c : cases) {
        auto t = suite::run_with(recording_probe, {c.op});
        ASSERT_TRUE(suite::finished(t)) << c.op;
        EXPECT_EQ(t.raw, c.marker + "done\n") << c.op;
        EXPECT_EQ(t.status, 0);
    }
}

TEST(RecordingConsole, KeysTakeTheNextCharacterAfterFormattedInput)
{
    // The line break after a number is still there and is the next key;
    // a Cyrillic letter is one key.
    auto t =
        suite::run_with(recording_probe, {"int", "key", "key", "pause", "key", "key"}, "42\nжq");
    EXPECT_EQ(t.raw, "int 42\n⟦key⟧key 10\n⟦key⟧key 1078\n⟦pause⟧⟦key⟧key -1\n⟦key⟧key -1\ndone\n");
    EXPECT_EQ(t.status, 0);
}

TEST(RecordingConsole, TypewriterPausesAfterEachWholeCharacter)
{
    auto t = suite::run_with(recording_probe, {"type:Аb\tв"});
    EXPECT_EQ(t.raw, "А⟦sleep 30⟧b⟦sleep 30⟧\t⟦sleep 30⟧в⟦sleep 30⟧done\n");
    EXPECT_EQ(t.text, "Аb\tвdone\n");
    EXPECT_EQ(t.count("sleep 30"), 4u);
}

TEST(TextFields, KeepWholeCharactersOnly)
{
    struct Case {
        std::string text;
        std::size_t count;
        std::string kept;
    } cases[] = {
        {"Ivan", 19, "Ivan"},
        {"Ivanov", 3, "Iva"},
        {"Димитров", 3, "Дим"},        // 6 bytes, not 3
        {"a😀b", 2, "a😀"},              // a four-byte character is one
        {"\xD0", 1, "\xD0"},           // a cut-off sequence counts as one
        {"\x80\x80x", 2, "\x80\x80"},  // so does each stray continuation byte
        {"", 5, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(console::first_characters(c.text, c.count), c.kept) << c.text;
}

// A field sized for three characters takes three of any script, four bytes
// each at most, and its zero; what is longer is cut between characters.
TEST(TextFields, AFieldHoldsTheCharactersItWasSizedFor)
{
    struct Case {
        std::string text, kept;
    } cases[] = {
        {"Ivanov", "Iva"}, {"Димитров", "Дим"}, {"😀😀😀😀", "😀😀😀"}, {"ab", "ab"}, {"", ""},
    };
    for (const auto& c : cases) {
        char field[console::field_size(3)];
        std::fill(std::begin(field), std::end(field), 'x');
        console::copy_to_field(field, c.text);
        EXPECT_EQ(std::string(field), c.kept) << c.text;
    }
    EXPECT_EQ(console::field_size(3), 13u);
}

TEST(FormattedInput, BadNumbersAreDiscardedWithTheirLine)
{
    struct Case {
        std::string input, expected;
    } cases[] = {
        {"7\n", "int 7\n"},
        {"  -3 8\n", "int -3\nint 8\n"},
        {"abc 5\n9\n", "int invalid\nint 9\n"},
        {"99999999999 5\n9\n", "int invalid\nint 9\n"},
        {"2.5\n", "int 2\nint invalid\n"},  // ".5" is left for the next read
        {"12abc\n4\n", "int 12\nint invalid\n"},
    };
    for (const auto& c : cases) {
        auto t = suite::run_with(recording_probe, {"int", "int"}, c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        EXPECT_EQ(t.text.substr(0, c.expected.size()), c.expected) << c.input;
    }
}

TEST(FormattedInput, EndOfInputEndsTheProgramAtOnce)
{
    for (std::string input : {"", "   \n\n", "5\n"}) {
        auto t = suite::run_with(recording_probe, {"int", "int", "say:after"}, input);
        ASSERT_TRUE(suite::finished(t)) << input;
        EXPECT_EQ(t.status, 0);
        EXPECT_EQ(t.text.find("after"), std::string::npos) << input;
        EXPECT_EQ(t.text.find("done"), std::string::npos) << input;
    }
}

TEST(FormattedInput, LongLongNumbersUseTheWholeRangeOfTheType)
{
    struct Case {
        std::string input, shown;
    } cases[] = {
        {"9223372036854775807\n-9223372036854775808\n",
         "long 9223372036854775807\nlong -9223372036854775808\ndone\n"},
        {"99999999999 -7\n", "long 99999999999\nlong -7\ndone\n"},  // past int, not past long long
        // One past the largest: no number, discarded with its line, as text is.
        {"9223372036854775808 5\n6\n", "long invalid\nlong 6\ndone\n"},
        {"-9223372036854775809 5\n6\n", "long invalid\nlong 6\ndone\n"},
        {"abc 5\n6\n", "long invalid\nlong 6\ndone\n"},
        {"12.5\n", "long 12\nlong invalid\ndone\n"},
        // End of input ends the program at the read, before "done".
        {"", ""},
        {" \n\t\n", ""},
        {"5", "long 5\n"},
    };
    for (const auto& c : cases) {
        auto t = suite::run_with(recording_probe, {"long", "long"}, c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        EXPECT_TRUE(suite::whole_run(t, c.shown)) << c.input;
    }
}

TEST(FormattedInput, ALineIsTheRestOfTheCurrentLine)
{
    struct Case {
        std::string input, shown;
    } cases[] = {
        // What a number leaves of its line, then the next line, blanks kept.
        {"5 rest of it \n next\n", "int 5\nline \" rest of it \"\nline \" next\"\ndone\n"},
        {"5\n\nnext\n", "int 5\nline \"\"\nline \"\"\ndone\n"},
        {"5\nжив ред\n", "int 5\nline \"\"\nline \"жив ред\"\ndone\n"},
        {"5\nlast", "int 5\nline \"\"\nline \"last\"\ndone\n"},  // no final line break
        {"5\n   \n", "int 5\nline \"\"\nline \"   \"\ndone\n"},  // blanks are a line
        // CR LF ends a line as LF does; a CR elsewhere is the line's own.
        {"5\r\n\r\nnext\r\n", "int 5\nline \"\"\nline \"\"\ndone\n"},
        {"5 a\rb\r\nlast\r", "int 5\nline \" a\rb\"\nline \"last\r\"\ndone\n"},
        // End of input ends the program at the read that finds nothing left.
        {"5\n", "int 5\nline \"\"\n"},
        {"5", "int 5\n"},
    };
    for (const auto& c : cases) {
        auto t = suite::run_with(recording_probe, {"int", "line", "line"}, c.input);
        ASSERT_TRUE(suite::finished(t)) << c.input;
        EXPECT_TRUE(suite::whole_run(t, c.shown)) << c.input;
    }
    auto t = suite::run_with(recording_probe, {"line", "say:after"}, "");
    EXPECT_TRUE(suite::whole_run(t, ""));
}

TEST(TerminalConsoleOnAPipe, WritesTextButNoEscapeSequences)
{
    auto t = suite::run_with(terminal_probe,
                             {"cls", "color:2f", "attr:12", "title:T", "width:80", "say:plain",
                              "codepage", "beep:440:10", "sleep:10", "pause"},
                             "x");
    EXPECT_EQ(t.raw, "plain\nActive code page: 1251\nPress any key to continue . . . \ndone\n");
    EXPECT_EQ(t.errors, "");
    EXPECT_EQ(t.status, 0);
}

TEST(TerminalConsoleOnAPipe, ReadsKeysAsCharactersOfTheInput)
{
    auto t = suite::run_with(terminal_probe, {"int", "key", "key"}, "3\nё");
    EXPECT_EQ(t.raw, "int 3\nkey 10\nkey 1105\ndone\n");
}

// With input from a pipe nothing is echoed: the output is the program's alone.
TEST(TerminalConsoleOnAPipe, ReadersTakeTheirInputWithoutEcho)
{
    auto t = suite::run_with(terminal_probe, {"line", "long", "double", "key", "key"},
                             "typed line\n12345678901 2.5\nq");
    EXPECT_TRUE(suite::whole_run(
        t, "line \"typed line\"\nlong 12345678901\ndouble 2.5\nkey 10\nkey 113\ndone\n"));

    for (std::string reader : {"line", "long", "int", "double"}) {
        t = suite::run_with(terminal_probe, {reader, "say:after"}, "");
        ASSERT_TRUE(suite::finished(t)) << reader;
        EXPECT_TRUE(suite::whole_run(t, "")) << reader;
    }
}

// The one rule for the end of input, on both backends: a key read returns
// -1 and the program goes on; the next reader ends it with status 0.
TEST(EndOfInput, AKeyReadReturnsMinusOneAndAReaderEndsTheProgram)
{
    struct Case {
        std::filesystem::path probe;
        std::string key_marker;
    } cases[] = {{recording_probe, "⟦key⟧"}, {terminal_probe, ""}};
    for (const auto& c : cases) {
        for (std::string reader : {"line", "int", "double", "long"}) {
            auto t = suite::run_with(c.probe, {"key", "key", "say:after", reader, "say:never"}, "");
            ASSERT_TRUE(suite::finished(t)) << reader;
            EXPECT_EQ(t.raw, c.key_marker + "key -1\n" + c.key_marker + "key -1\nafter\n")
                << c.probe << ' ' << reader;
            EXPECT_EQ(t.status, 0);
        }
    }
}

TEST(AnsiSequences, ConsoleColoursMapToTerminalColours)
{
    struct Case {
        int attribute;
        std::string sequence;
    } cases[] = {
        {0x07, "\x1b[39;49m"},   // the console's own colours: the terminal's own
        {0x70, "\x1b[30;47m"},   // black on white
        {0x08, "\x1b[90;40m"},   // grey on black
        {0x0F, "\x1b[97;40m"},   // bright white
        {0x2F, "\x1b[97;42m"},   // bright white on green
        {0x1E, "\x1b[93;44m"},   // light yellow on blue
        {0xC4, "\x1b[31;101m"},  // red on light red
        {0x93, "\x1b[36;104m"},  // aqua on light blue
        {0x58, "\x1b[90;45m"},   // grey on purple
    };
    for (const auto& c : cases)
        EXPECT_EQ(console::ansi::colour_sequence(console::attribute_colours(c.attribute)),
                  c.sequence)
            << c.attribute;
}

TEST(AnsiSequences, ColorCodesFollowTheConsoleCommand)
{
    auto colours = console::parse_color_code("2f");
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->background, 2);
    EXPECT_EQ(colours->text, 15);
    colours = console::parse_color_code("A");
    ASSERT_TRUE(colours);
    EXPECT_EQ(colours->background, 0);
    EXPECT_EQ(colours->text, 10);
    for (auto bad : {"", "22", "0", "g1", "123"})
        EXPECT_FALSE(console::parse_color_code(bad)) << bad;
}

// The Bulgarian locale writes "2,5"; after use_bulgarian_locale the program
// still reads and writes "2.5", through iostreams and through the C library.
TEST(TerminalConsoleLocale, NumbersKeepTheirPointInTheBulgarianLocale)
{
    auto point = suite::decimal_point("bg_BG.UTF-8");
    if (!point) GTEST_SKIP() << "bg_BG.UTF-8 is not installed (.ci/run generates it)";
    ASSERT_EQ(*point, ",") << "the Bulgarian locale writes numbers with a comma";
    auto t = suite::run_with(terminal_probe,
                             {"locale", "double", "double", "cnumber:2.5", "cnumber:-1234.75"},
                             "2.5\n0.125\n");
    EXPECT_TRUE(
        suite::whole_run(t, "double 2.5\ndouble 0.125\ncnumber 2.5\ncnumber -1234.75\ndone\n"));
}

// A keyboard whose bytes come from a script, where '|' stands for a pause
// longer than the bytes of one key may lag behind each other.
class scripted_keyboard : public console::keyboard::byte_source {
public:
    explicit scripted_keyboard(std::string script) : script_(std::move(script)) {}
    int peek(bool briefly) override
    {
        for (; at_ < script_.size() && script_[at_] == '|'; ++at_)
            if (briefly) return -2;
        return at_ < script_.size() ? static_cast<unsigned char>(script_[at_]) : -1;
    }
    void take() override { ++at_; }

private:
    std::string script_;
    std::size_t at_ = 0;
};

std::vector<int> key_codes(const std::string& script)
{
    scripted_keyboard keyboard(script);
    std::vector<int> codes;
    for (auto key = take_key(keyboard); key.code != console::keyboard::ended;
         key = take_key(keyboard))
        codes.push_back(key.code);
    return codes;
}

TEST(KeyDecoding, EscAloneIsToldFromASequenceByThePauseAfterIt)
{
    constexpr int esc = 27, special = console::keyboard::special;
    struct Case {
        std::string script;
        std::vector<int> codes;
    } cases[] = {
        {"\x1b[A", {special}},
        {"\x1b|[A", {esc, '[', 'A'}},  // Esc, then a pause: the Esc key
        {"\x1b", {esc}},
        {"\x1b\x1b[A", {esc, special}},  // Esc pressed just before an arrow
        {"\x1b[|A", {special, 'A'}},     // a sequence cut short ends there
        {"\x1b[1;5Ax", {special, 'x'}},  // a modifier inside the sequence
        {"\xd0\xb6\xe2\x82\xac", {0x436, 0x20AC}},
    };
    for (const auto& c : cases) EXPECT_EQ(key_codes(c.script), c.codes) << c.script;
}

// UTF-8 as Unicode decodes it: each ill-formed part (a lead byte with as many
// of the bytes that may follow it as came) is one U+FFFD, and the next
// character starts after it. No key is ever a surrogate or beyond U+10FFFF.
struct Decoding {
    std::string bytes;
    std::vector<int> codes;
};
constexpr int fffd = 0xFFFD;
const Decoding decodings[] = {
    {"\xc2\x80\xdf\xbf", {0x80, 0x7FF}},
    {"\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80", {0x800, 0xD7FF, 0xE000}},
    {"\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", {0x10000, 0x10FFFF}},
    {"\xc0\xaf\xc1\xbf", {fffd, fffd, fffd, fffd}},  // overlong forms
    {"\xe0\x80\xaf", {fffd, fffd, fffd}},
    {"\xe0\x9f\xbf", {fffd, fffd, fffd}},
    {"\xf0\x8f\xbf\xbf", {fffd, fffd, fffd, fffd}},
    {"\xed\xa0\x80", {fffd, fffd, fffd}},  // surrogates
    {"\xed\xbf\xbf", {fffd, fffd, fffd}},
    {"\xf4\x90\x80\x80", {fffd, fffd, fffd, fffd}},  // beyond U+10FFFF
    {"\xf5\x80\x80\x80", {fffd, fffd, fffd, fffd}},
    {"\xfe\xff", {fffd, fffd}},
    {"\x80\xbf", {fffd, fffd}},  // stray continuation bytes
    {"\xd0x", {fffd, 'x'}},      // characters cut short
    {"\xe2\x82x", {fffd, 'x'}},
    {"\xf0\x9f\x98", {fffd}},  // at the very end
    {"a\xf1\x80\x80\xe1\x80\xc2"
     "b\x80"
     "c\x80\xbf"
     "d",
     {'a', fffd, fffd, fffd, 'b', fffd, 'c', fffd, fffd, 'd'}},
};

std::string hex(const std::string& bytes)
{
    std::ostringstream out;
    for (unsigned char b : bytes) out << std::hex << static_cast<int>(b) << ' ';
    return out.str();
}

TEST(Utf8Decoding, EachIllFormedPartIsOneReplacementAtATerminal)
{
    for (const auto& d : decodings) EXPECT_EQ(key_codes(d.bytes), d.codes) << hex(d.bytes);
}

TEST(Utf8Decoding, EachIllFormedPartIsOneReplacementInRedirectedInput)
{
    for (const auto& d : decodings) {
        std::vector<std::string> ops(d.codes.size() + 1, "key");
        std::string shown;
        for (int code : d.codes) shown += "⟦key⟧key " + std::to_string(code) + "\n";
        shown += "⟦key⟧key -1\ndone\n";
        auto t = suite::run_with(recording_probe, ops, d.bytes);
        EXPECT_EQ(t.raw, shown) << hex(d.bytes);
    }
}

TEST(Utf8Decoding, EachIllFormedPartCountsAsOneCharacter)
{
    for (const auto& d : decodings)
        EXPECT_EQ(console::character_count(d.bytes), d.codes.size()) << hex(d.bytes);
}

TEST(KeyDecoding, AKeyKeepsTheBytesItCameAs)
{
    scripted_keyboard keyboard("ж\x1b[15~");
    EXPECT_EQ(take_key(keyboard).bytes, "ж");
    EXPECT_EQ(take_key(keyboard).bytes, "\x1b[15~");
}

std::string shown_on_terminal(const std::vector<std::string>& writes)
{
    std::stringbuf screen;
    console::control_filter filter(&screen);
    std::ostream out(&filter);
    for (const auto& w : writes) out << w << std::flush;
    filter.finish();
    return screen.str();
}

// The seconds a wave file's header promises: the data chunk at the header's
// byte rate and at its frame rate, the longer, never more than the file holds.
TEST(WaveBounds, TheHeaderTellsHowLongAWaveFileSounds)
{
    auto little = [](std::uint32_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    auto format = [&](std::uint32_t rate, std::uint32_t byte_rate, std::uint32_t block) {
        return "fmt " + little(16, 4) + little(1, 2) + little(1, 2) + little(rate, 4) +
               little(byte_rate, 4) + little(block, 2) + little(16, 2);
    };
    auto data = [&](std::uint32_t claimed, std::size_t held) {
        return "data" + little(claimed, 4) + std::string(held, '\0');
    };
    auto riff = [&](const std::string& chunks) {
        return "RIFF" + little(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
    };
    struct Case {
        std::string what, file;
        std::optional<double> seconds;
    } cases[] = {
        {"a second at 48000 Hz", riff(format(48000, 96000, 2) + data(96000, 96000)), 1.0},
        {"a data chunk claiming more than the file holds",
         riff(format(48000, 96000, 2) + data(1u << 30, 48000)), 0.5},
        {"a byte rate that understates the length", riff(format(1, 2000, 2) + data(4000, 4000)),
         2000.0},
        {"a chunk of odd length before the data",
         riff(format(1000, 1000, 1) + "LIST" + little(3, 4) + "abc" + std::string(1, '\0') +
              data(3000, 3000)),
         3.0},
        {"no wave file", "not a wave file at all", std::nullopt},
        {"no format before the data", riff(data(100, 100)), std::nullopt},
        {"a rate of zero", riff(format(0, 96000, 2) + data(100, 100)), std::nullopt},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.file);
        EXPECT_EQ(console::wave::seconds(in, c.file.size()), c.seconds) << c.what;
    }
}

// What is handed on to the sound library holds no length beyond what the
// file really holds: a library reserves what a header claims.
TEST(WaveBounds, TheLengthsHandedOnAreWhatTheFileHolds)
{
    auto little = [](std::uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
        return s;
    };
    auto number = [](const std::string& bytes, std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return v;
    };
    const std::string format = "fmt " + little(16) + std::string("\x01\x00\x01\x00", 4) +
                               little(48000) + little(96000) + std::string("\x02\x00\x10\x00", 4);
    struct Case {
        std::string what;
        std::uint32_t riff, data;
        bool fits;
    } cases[] = {
        {"as it should be", 4 + 24 + 8 + 16000, 16000, true},
        {"a data chunk that claims 4 GB", 0xFFFFFFF0u, 0xFFFFFFE0u, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = "RIFF" + little(c.riff) + "WAVE" + format + "data" + little(c.data) +
                           std::string(16000, '\0');
        ASSERT_EQ(console::wave::fit_within_bounds(file), c.fits);
        EXPECT_EQ(number(file, 4), file.size() - 8);
        EXPECT_EQ(number(file, 40), 16000u);
    }
    std::string long_one = "RIFF" + little(4 + 24 + 8 + 31 * 96000) + "WAVE" + format + "data" +
                           little(31 * 96000) + std::string(31 * 96000, '\0');
    EXPECT_FALSE(console::wave::fit_within_bounds(long_one)) << "31 seconds";
}

TEST(ShownText, ControlCharactersBecomeReplacementsWhereverTheWritesSplit)
{
    const std::string r = "\uFFFD";
    struct Case {
        std::vector<std::string> writes;
        std::string shown;
    } cases[] = {
        {{"a\x1b[31mb"}, "a" + r + "[31mb"},
        // Only these three keep their effect; a Backspace from data would
        // move the cursor back over what was written, and a bell from data
        // ring (here, in a program whose own text rings none).
        {{"\t\n\r\b\a"}, "\t\n\r" + r + r},
        {{"\x01\x1f\x7f"}, r + r + r},
        {{"\xc2", "\x9b"}, r},  // a C1 control written in two parts
        {{"\xc2\xa0", "\xd0", "\xb6"}, "\xc2\xa0ж"},
        {{"\x9b\xa0"}, r + "\xa0"},  // an eight-bit C1 control, then a stray byte
        {{"\xd0x"}, "\xd0x"},        // a character cut short passes as it came
        {{"ok\xd0"}, "ok\xd0"},      // and so does one at the very end
        // An overlong or a surrogate form is no character: a C1 control
        // written as an overlong one is still caught.
        {{"\xe0\x82\x9b", "\xc0\x9b"}, "\xe0" + r + r + "\xc0" + r},
        {{"\xed\xa0\x80"}, "\xed\xa0" + r},
    };
    for (const auto& c : cases) EXPECT_EQ(shown_on_terminal(c.writes), c.shown);
}

// On a pseudo-terminal, as a person would use the program.
class TerminalConsole : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (suite::windows_build()) GTEST_SKIP() << suite::needs_pty;
    }

    static bool line_mode_with_echo(const termios& t)
    {
        return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
    }
};

TEST_F(TerminalConsole, KeyReturnsOnOnePressWithoutEnterOrEcho)
{
    suite::PtySession session(terminal_probe, {"say:ready", "key", "say:after"});
    ASSERT_TRUE(session.wait_for_key_read());
    session.send("q");
    ASSERT_TRUE(session.wait_for("done\r\n"));
    EXPECT_EQ(session.output(), "ready\r\nkey 113\r\nafter\r\ndone\r\n");  // no echoed q
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_TRUE(line_mode_with_echo(session.modes()));
}

TEST_F(TerminalConsole, PauseShowsItsLineAndEndsItAfterTheKey)
{
    suite::PtySession session(terminal_probe, {"pause"});
    ASSERT_TRUE(session.wait_for_key_read());
    session.send(" ");
    ASSERT_TRUE(session.wait_for("done\r\n"));
    EXPECT_EQ(session.output(), "Press any key to continue . . . \r\ndone\r\n");
    EXPECT_EQ(session.wait_exit(), 0);
}

TEST_F(TerminalConsole, WritesEscapeSequencesAndResetsColoursAtExit)
{
    suite::PtySession session(terminal_probe,
                              {"color:2f", "cls", "attr:12", "title:Heart", "width:63", "say:x"});
    ASSERT_TRUE(session.wait_for("done\r\n"));
    EXPECT_EQ(session.wait_exit(), 0);
    // The colours of the whole window before anything was written fill the
    // window below the cursor. At the end the painted window is written
    // again in the terminal's own colours, each row the console knows.
    const std::string in_own_colours = "\x1b[0m\x1b[2A\rx\x1b[K\x1b[1B\rdone\x1b[K\x1b[1B\r\x1b[J";
    EXPECT_EQ(session.output(),
              "\x1b[97;42m\x1b[J\x1b[2J\x1b[H\x1b[91;40m\x1b[22;0t\x1b]0;Heart\x07\x1b[8;;63tx\r\n"
              "done\r\n" +
                  in_own_colours + "\x1b[23;0t");
    // Held to the end, then written in one piece inside synchronized output.
    EXPECT_EQ(session.raw_output(),
              "\x1b[?2026h\x1b[97;42m\x1b[J\x1b[2J\x1b[H\x1b[91;40m\x1b[22;0t\x1b]0;Heart\x07"
              "\x1b[8;;63tx\r\ndone\r\n\x1b[?2026l" +
                  in_own_colours + "\x1b[23;0t");
}

TEST_F(TerminalConsole, NothingButTextWhenOutputIsAFileEvenOnATerminal)
{
    suite::TempDir dir;
    suite::SessionOptions to_file;
    to_file.stdout_to = dir / "out.txt";
    suite::PtySession session(terminal_probe, {"color:2f", "cls", "title:T", "say:x"}, to_file);
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_EQ(suite::read_file(dir / "out.txt"), "x\ndone\n");
}

TEST_F(TerminalConsole, LineInputEchoesAndWorksAfterTimedWaits)
{
    suite::PtySession session(terminal_probe, {"sleep:50", "say:ask", "int"});
    ASSERT_TRUE(session.wait_for("ask\r\n"));
    ASSERT_TRUE(session.wait_for_line_read());
    session.send("17\n");
    ASSERT_TRUE(session.wait_for("done\r\n"));
    EXPECT_NE(session.output().find("17\r\nint 17"), std::string::npos) << session.output();
    EXPECT_EQ(session.wait_exit(), 0);
}

// Every reader gives the echo back, also after a key read has taken it away.
TEST_F(TerminalConsole, EveryReaderEchoesTheLineTypedAfterAKey)
{
    struct Case {
        std::string reader, typed, shown;
    } cases[] = {
        {"line", "a line typed", "line \"a line typed\""},
        {"long", "12345678901", "long 12345678901"},
        {"int", "42", "int 42"},
        {"double", "2.5", "double 2.5"},
    };
    for (const auto& c : cases) {
        suite::PtySession session(terminal_probe, {"key", c.reader});
        ASSERT_TRUE(session.wait_for_key_read()) << c.reader;
        session.send("q");
        ASSERT_TRUE(session.wait_for_line_read()) << c.reader << ": " << session.output();
        session.send(c.typed + "\n");
        ASSERT_TRUE(session.wait_for("done\r\n")) << c.reader << ": " << session.output();
        EXPECT_EQ(session.output(), "key 113\r\n" + c.typed + "\r\n" + c.shown + "\r\ndone\r\n")
            << c.reader;
        EXPECT_EQ(session.wait_exit(), 0) << c.reader;
    }
}

TEST_F(TerminalConsole, ModesAndColoursComeBackWhenInterrupted)
{
    struct Case {
        std::string waiting_op;
        int sig;
    } cases[] = {
        {"key", SIGINT},   {"sleep:20000", SIGINT},    {"key", SIGTERM},
        {"line", SIGTERM}, {"beep:440:20000", SIGHUP}, {"sleep:20000", SIGQUIT},
    };
    for (const auto& c : cases) {
        suite::PtySession session(terminal_probe, {"color:1E", "say:ready", c.waiting_op});
        ASSERT_TRUE(session.wait_for("ready\r\n"));
        session.signal(c.sig);
        EXPECT_EQ(session.wait_exit(), 128 + c.sig) << c.waiting_op;
        EXPECT_TRUE(line_mode_with_echo(session.modes())) << c.waiting_op;
        EXPECT_NE(session.output().find("\x1b[0m"), std::string::npos) << c.waiting_op;
    }
}

TEST_F(TerminalConsole, CtrlCAtAKeyWaitEndsTheProgram)
{
    suite::PtySession session(terminal_probe, {"say:ready", "key", "say:after"});
    ASSERT_TRUE(session.wait_for_key_read());
    session.send("\x03");
    EXPECT_EQ(session.wait_exit(), 128 + SIGINT);
    EXPECT_EQ(session.output().find("after"), std::string::npos);
    EXPECT_TRUE(line_mode_with_echo(session.modes()));
}

// A write to standard output that fails ends the program at its next
// operation, or at its end, with status 74 and one line on standard error,
// instead of running on as if all were shown.
TEST(StandardOutput, AWriteThatFailsEndsTheProgramWithStatus74)
{
    if (suite::windows_build()) GTEST_SKIP() << "a Windows program sees no /dev/full";
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    struct Case {
        std::string program, input;
    } cases[] = {
        {"spreadcalc", "\n"}, {"tallyscan", "12\n\n"},
        {"pulsemon", "8\n"},  {"wheelbet", "9\n"},  // before its rules' 12 seconds
        {"loandesk", "x4\n"},
    };
    suite::Options options;
    options.stdout_to = "/dev/full";
    options.timeout = std::chrono::seconds(6);
    for (const auto& c : cases) {
        for (bool terminal_build : {false, true}) {
            SCOPED_TRACE(c.program + (terminal_build ? " (terminal build)" : " (recording)"));
            auto t = terminal_build ? suite::run_terminal(c.program, c.input, options)
                                    : suite::run(c.program, c.input, options);
            ASSERT_TRUE(suite::finished(t));
            EXPECT_EQ(t.status, 74);
            EXPECT_EQ(t.errors, "cannot write to standard output: No space left on device\n");
        }
    }
    // A program that waits stops at the wait.
    auto t = suite::run_with(terminal_probe, {"say:text", "sleep:20000"}, "", options);
    ASSERT_TRUE(suite::finished(t));
    EXPECT_EQ(t.status, 74);
}

// Whether a running process ignores a signal, as the system shows it.
std::optional<bool> ignores(pid_t pid, int sig)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigIgn:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (sig - 1) & 1) != 0;
    return std::nullopt;
}

// A write past a file-size limit is an error in every program, also in one
// that never asks the library to save a file: the setting starts with it.
TEST_F(TerminalConsole, EveryProgramStartsWithTheFileSizeLimitAnError)
{
    if (!std::filesystem::exists("/proc/self/status")) GTEST_SKIP() << "no /proc to look in";
    auto before = ::signal(SIGXFSZ, SIG_DFL);  // not handed down from this test
    for (const auto& probe : {recording_probe, terminal_probe}) {
        SCOPED_TRACE(probe.filename().string());
        suite::PtySession session(probe, {"say:ready", "key"});
        ASSERT_TRUE(session.wait_for("ready\r\n"));
        EXPECT_EQ(ignores(session.pid(), SIGXFSZ), true);
        session.send("k\n");
        EXPECT_EQ(session.wait_exit(), 0);
    }
    ::signal(SIGXFSZ, before);
}

// The live console starts with every program linked to it, also with one
// that calls none of its operations: that program's text is still filtered.
TEST_F(TerminalConsole, StartsWithAProgramThatCallsNothingOfIt)
{
    suite::PtySession session(CONSOLE_BARE_PROGRAM, {});
    EXPECT_EQ(session.wait_exit(), 0);
    EXPECT_NE(session.output().find("\xEF\xBF\xBD]0;own title"), std::string::npos)
        << session.output();
    EXPECT_EQ(session.output().find("\x1b]0;own title"), std::string::npos);
    EXPECT_TRUE(line_mode_with_echo(session.modes()));
}

}  // namespace
