// Preloaded into a program under test, so that a program that seeds its
// generator from the clock draws the same numbers in every run:
// time() answers SUITE_FIXED_TIME (seconds) where that is set.
#include <cstdlib>
#include <ctime>

extern "C" std::time_t time(std::time_t* out)
{
    const char* fixed = std::getenv("SUITE_FIXED_TIME");
    std::time_t now = fixed ? static_cast<std::time_t>(std::strtoll(fixed, nullptr, 10)) : 0;
    if (!fixed) {
        timespec ts{};
        clock_gettime(CLOCK_REALTIME, &ts);
        now = ts.tv_sec;
    }
    if (out) *out = now;
    return now;
}
