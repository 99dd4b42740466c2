// Preloaded into a program under test to stand for a system without the
// SDL2 library: opening any library whose name holds "SDL2" fails, as for a
// missing file; every other library opens as usual.
#include <cstring>
#include <dlfcn.h>

extern "C" void* dlopen(const char* file, int mode)
{
    using open_function = void* (*)(const char*, int);
    static auto next = reinterpret_cast<open_function>(dlsym(RTLD_NEXT, "dlopen"));
    if (file && std::strstr(file, "SDL2")) return nullptr;
    return next(file, mode);
}
