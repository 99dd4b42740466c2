// The end of a program's main on the page.
//
// Emscripten 3.1.6 loses what main returns once the program has waited
// (Asyncify has unwound it): the runtime never exits and the page never
// learns the status. Each program is linked with its main wrapped
// (--wrap=__original_main, the name clang gives a main without parameters),
// so that returning from main is std::exit with its value, as in C.
#include <cstdlib>

extern "C" int __real___original_main();

extern "C" int __wrap___original_main() { std::exit(__real___original_main()); }
