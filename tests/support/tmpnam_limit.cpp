// Preloaded into a program under test to spend the library's supply of
// temporary names early: tmpnam gives SUITE_TMPNAM_NAMES names, then none.
#include <cstdlib>
#include <dlfcn.h>

extern "C" char* tmpnam(char* name)
{
    using tmpnam_function = char* (*)(char*);
    static tmpnam_function next = reinterpret_cast<tmpnam_function>(::dlsym(RTLD_NEXT, "tmpnam"));
    static const char* limit = std::getenv("SUITE_TMPNAM_NAMES");
    static long left = limit ? std::strtol(limit, nullptr, 10) : -1;
    if (left == 0) return nullptr;
    if (left > 0) --left;
    return next(name);
}
