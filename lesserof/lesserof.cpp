// lesserof: inline and overloaded functions. Three functions named min, one
// for each argument type; the types of the arguments choose among them.
#include <iostream>

#include <console/console.h>

// The program's own min. Called as lesserof::min, so that no library min
// can ever be chosen instead.
namespace lesserof {

// Each returns the smaller argument, and the second one when they are equal.
inline int min(int a, int b) { return a < b ? a : b; }
inline double min(double a, double b) { return a < b ? a : b; }
inline long min(long a, long b) { return a < b ? a : b; }

}  // namespace lesserof

int main()
{
    std::cout << "\n Demonstration of inline and overloaded functions: \n";

    int lesser_int = lesserof::min(-10, 10);
    std::cout << "\n Min of (-10, 10) is " << lesser_int << "\n";

    double lesser_double = lesserof::min(-10.01, 100.002);
    std::cout << "\n Min of (-10.01, 100.002) is " << lesser_double << "\n";

    long lesser_long = lesserof::min(-10L, 12L);
    std::cout << "\n Min of (-10L, 12L) is " << lesser_long << "\n\n";

    console::pause_for_key();
    return 0;
}
