// squarecopy: an object passed by value. sqr_it receives a copy of main's
// object and squares the copy; main's object keeps its value.
#include <iostream>

#include <console/console.h>

class samp {
    int i;

public:
    explicit samp(int n) : i(n) {}
    void set_i(int n) { i = n; }
    int get_i() const { return i; }
};

// o is a new object, copied from the argument; it is gone when sqr_it returns.
void sqr_it(samp o)
{
    o.set_i(o.get_i() * o.get_i());
    std::cout << "Copy of object a has i value of " << o.get_i();
    std::cout << "\n";
}

int main()
{
    samp a(10);

    sqr_it(a);

    std::cout << "But, a.i is unchanged in main: ";
    std::cout << " a = " << a.get_i() << "\n";

    console::pause_for_key();
    return 0;
}
