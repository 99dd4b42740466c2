// A program that calls nothing of the console library and writes an escape
// sequence of its own: linked with the live console, it still starts it, so
// the sequence reaches a terminal only as text.
#include <iostream>

int main()
{
    std::cout << "\x1b]0;own title\x07"
              << "bare\n";
}
