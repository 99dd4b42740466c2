// stopwatch: measures, in whole seconds, the time from a message until the
// user presses a key, with readings of the wall clock.
#include <array>
#include <chrono>
#include <iostream>
#include <string_view>

#include <console/console.h>
#include <console/text.h>

namespace {

constexpr std::array<std::string_view, 3> exercise{
    " Da se systawi programa, chrez koqto se otchita dylvinata na interwal\n",
    "ot wreme. Za nachalo na interwala se schita izwevdane na syobshenie,\n",
    "za kraj na interwala se schita natiskane na klawish ot klawiaturata.\n",
};

constexpr long long ticks_per_second = 1000;

// Windows' clock() counts real time, waiting included; the steady clock stands in for it.
long long clock_ticks()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main()
{
    console::write_lines(exercise);

    std::cout << "\n Nachalo na otchitane na wreme: ";
    long long nach = clock_ticks();

    std::cout << "\n Natisnete klawish za kraj na otchitane sistemno wreme!\n";
    console::pause_for_key();
    long long kraj = clock_ticks();

    // Whole seconds: the part of a second that has begun is dropped.
    std::cout << "\n Otcheten period ot wreme w sekundi: " << (kraj - nach) / ticks_per_second
              << '\n';

    console::pause_for_key();
    return 0;
}
