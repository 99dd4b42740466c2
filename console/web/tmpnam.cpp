// The C library's temporary names, in the browser. Its own tmpnam draws a
// name from the clock's milliseconds alone, so calls within one millisecond
// repeat a name. Here each call takes the next of a random starting count,
// mixed so that the names look unrelated: no name comes twice in a run, and
// one that names an existing file is passed over.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr int letters = 6;                            // of 5 bits each
constexpr std::uint32_t count = 1u << (5 * letters);  // names there are
constexpr std::uint32_t mask = count - 1;

// A one-to-one mixing of the counts below `count`: each step can be undone.
std::uint32_t mixed(std::uint32_t n)
{
    n ^= n >> 15;
    n = (n * 0x2c1b3c6du) & mask;
    n ^= n >> 12;
    n = (n * 0x297a2d39u) & mask;
    n ^= n >> 15;
    return n;
}

}  // namespace

extern "C" char* tmpnam(char* buffer)
{
    static char internal[L_tmpnam];
    static std::uint32_t start = 0;
    static std::uint32_t given = 0;
    static bool seeded = false;
    if (!seeded) {
        if (getentropy(&start, sizeof start) != 0) start = 0;
        seeded = true;
    }
    while (given < count) {
        std::uint32_t n = mixed((start + given++) & mask);
        char name[] = "/tmp/tmpnam_XXXXXX";
        char* letter = name + sizeof name - 1 - letters;
        for (int i = 0; i < letters; ++i, n >>= 5)
            letter[i] = static_cast<char>((n & 16 ? 'a' : 'A') + (n & 15));
        struct stat found;
        if (lstat(name, &found) != 0) return std::strcpy(buffer ? buffer : internal, name);
    }
    return nullptr;
}
