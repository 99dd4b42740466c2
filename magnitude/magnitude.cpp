// magnitude: overloaded functions that announce themselves. Three functions
// named abs, for an int, a 64-bit integer and a double; each prints which
// one was chosen before it returns the magnitude of its argument.
#include <iostream>

#include <console/console.h>

// The program's own abs. Called as magnitude::abs, so that the library's
// abs, which the standard headers may declare too, is never the one chosen.
namespace magnitude {

int abs(int n)
{
    std::cout << "In integer abs()\n";
    return n < 0 ? -n : n;
}

long abs(long long n)
{
    std::cout << "In long abs()\n";
    return static_cast<long>(n < 0 ? -n : n);
}

double abs(double n)
{
    std::cout << "In double abs()\n";
    return n < 0 ? -n : n;
}

}  // namespace magnitude

int main()
{
    // Each call announces itself before the line that shows its result.
    int int_magnitude = magnitude::abs(-10);
    std::cout << "Absolute value of -10: " << int_magnitude << "\n\n";

    long long_magnitude = magnitude::abs(-10LL);
    std::cout << "Absolute value of -10L: " << long_magnitude << "\n\n";

    double double_magnitude = magnitude::abs(-10.01);
    std::cout << "Absolute value of -10.01: " << double_magnitude << "\n\n";

    console::pause_for_key();
    return 0;
}
