// squareref: an object passed by its address. sqr_it receives a pointer to
// main's own object and squares that object; main sees the new value.
#include <iostream>

#include <console/console.h>

class samp {
    int i;

public:
    explicit samp(int n) : i(n) {}
    void set_i(int n) { i = n; }
    int get_i() const { return i; }
};

// o points at the caller's object: no copy is made (the message's "Copy of a"
// is its long-standing wording).
void sqr_it(samp* o)
{
    o->set_i(o->get_i() * o->get_i());
    std::cout << "Copy of a has i value of " << o->get_i();
    std::cout << "\n";
}

int main()
{
    samp a(10);

    sqr_it(&a);

    std::cout << "Now, a in main() has been changed: ";
    std::cout << " a = " << a.get_i() << "\n";

    console::pause_for_key();
    return 0;
}
