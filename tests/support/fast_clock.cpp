// Preloaded into a program whose test only waits through its delays: its
// steady clock runs SUITE_CLOCK_SPEED times as fast and its sleeps are as
// much shorter, so that a screen held for 12 seconds goes by in a fraction of
// one, while every wait keeps its place and its proportion. The pace itself
// is the benchmarks' to measure.
#include <cstdlib>
#include <dlfcn.h>
#include <time.h>

namespace {

using gettime_call = int (*)(clockid_t, timespec*);
using nanosleep_call = int (*)(const timespec*, timespec*);
using clock_nanosleep_call = int (*)(clockid_t, int, const timespec*, timespec*);

template <typename Call>
Call next(const char* name)
{
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

long long nanoseconds(const timespec& t) { return t.tv_sec * 1000000000LL + t.tv_nsec; }

timespec timespec_of(long long ns)
{
    if (ns < 0) ns = 0;
    return {static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
}

long long speed()
{
    static const long long factor = [] {
        const char* value = std::getenv("SUITE_CLOCK_SPEED");
        long long n = value ? std::atoll(value) : 1;
        return n > 1 ? n : 1;
    }();
    return factor;
}

long long real_now()
{
    static const auto gettime = next<gettime_call>("clock_gettime");
    timespec t{};
    gettime(CLOCK_MONOTONIC, &t);
    return nanoseconds(t);
}

// The fast clock starts with the program, at the real clock's time then.
long long origin()
{
    static const long long start = real_now();
    return start;
}

long long fast(long long real) { return origin() + (real - origin()) * speed(); }
long long real(long long fast_time) { return origin() + (fast_time - origin()) / speed(); }

}  // namespace

extern "C" int clock_gettime(clockid_t clock, timespec* out)
{
    static const auto gettime = next<gettime_call>("clock_gettime");
    if (clock != CLOCK_MONOTONIC) return gettime(clock, out);
    *out = timespec_of(fast(real_now()));
    return 0;
}

extern "C" int nanosleep(const timespec* wanted, timespec* left)
{
    static const auto sleep = next<nanosleep_call>("nanosleep");
    if (!wanted) return sleep(wanted, left);
    timespec shorter = timespec_of(nanoseconds(*wanted) / speed());
    int result = sleep(&shorter, left);
    if (result != 0 && left) *left = timespec_of(nanoseconds(*left) * speed());
    return result;
}

extern "C" int clock_nanosleep(clockid_t clock, int flags, const timespec* wanted, timespec* left)
{
    static const auto sleep = next<clock_nanosleep_call>("clock_nanosleep");
    if (!wanted) return sleep(clock, flags, wanted, left);
    timespec changed = *wanted;
    if (!(flags & TIMER_ABSTIME))
        changed = timespec_of(nanoseconds(*wanted) / speed());
    else if (clock == CLOCK_MONOTONIC)
        changed = timespec_of(real(nanoseconds(*wanted)));
    int result = sleep(clock, flags, &changed, left);
    if (result != 0 && left && !(flags & TIMER_ABSTIME))
        *left = timespec_of(nanoseconds(*left) * speed());
    return result;
}
