#include "live/key_decoder.h"

#include "common/utf8.h"

namespace console::keyboard {
namespace {

// The bytes of the key being read, taken one by one from the source.
class key_bytes {
public:
    explicit key_bytes(byte_source& in) : in_(in) {}
    int peek(bool briefly = true) { return next_ = in_.peek(briefly); }
    void take()
    {
        bytes += static_cast<char>(next_);
        in_.take();
    }
    std::string bytes;

private:
    byte_source& in_;
    int next_ = -1;
};

int rest_of_character(key_bytes& k, int lead)
{
    return utf8::decode(
        static_cast<unsigned char>(lead), [&] { return k.peek(); }, [&] { k.take(); });
}

bool is_final(int byte) { return byte >= 0x40 && byte <= 0x7E; }

// The rest of a sequence after Esc [ or Esc O: parameter and intermediate
// bytes, then one final byte. The Linux console sends F1 to F5 as Esc [ [
// and a letter. A byte that fits no sequence is left for the next key.
void rest_of_sequence(key_bytes& k, bool bracket)
{
    int byte = k.peek();
    if (bracket && byte == '[') {
        k.take();
        if (is_final(k.peek())) k.take();
        return;
    }
    for (; byte >= 0x20 && byte <= 0x3F; byte = k.peek()) k.take();
    if (is_final(byte)) k.take();
}

// Esc with nothing right after it is the Esc key itself, and so is Esc
// before another Esc; what follows at once makes it a sequence, or the
// following key pressed with Alt.
int after_escape(key_bytes& k)
{
    int next = k.peek();
    if (next < 0 || next == escape) return escape;
    k.take();
    if (next == '[' || next == 'O')
        rest_of_sequence(k, next == '[');
    else
        rest_of_character(k, next);
    return special;
}

}  // namespace

key take_key(byte_source& in)
{
    key_bytes k(in);
    int lead = k.peek(false);
    if (lead < 0) return {ended, {}};
    k.take();
    int code = lead == escape ? after_escape(k) : rest_of_character(k, lead);
    return {code, std::move(k.bytes)};
}

}  // namespace console::keyboard
