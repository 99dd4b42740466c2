// tagmaker: shows ten unique file names from the standard library's
// temporary-name function, each also without its first character, and ten
// more for as long as the user answers y.
//
// The names are only shown: no file is opened or created under them, so the
// race the linker warns of, another process taking the name between its
// choice and the file's creation, never arises.
#include <cstdio>
#include <cstring>
#include <iostream>

#include <console/console.h>
#include <console/input.h>

namespace {

// Once the library's supply of names is spent, no later call gives one.
void no_more_names() { std::cout << "Nqma poweche unikalni imena." << std::endl; }

// One batch of ten names; false when the library had no more to give.
bool unikalni()
{
    char ime_1[L_tmpnam];
    char ime_2[L_tmpnam];
    for (int j = 0; j < 10; ++j) {
        if (std::tmpnam(ime_1) == nullptr) {
            no_more_names();
            return false;
        }
        // The chosen name drops the first character, the leading path separator.
        int dyl = static_cast<int>(std::strlen(ime_1));
        for (int i = 1; i < dyl; ++i) ime_2[i - 1] = ime_1[i];
        ime_2[dyl - 1] = '\0';
        std::cout << "Generirano ime " << j << ": " << ime_1 << "; Izbrano ime " << ime_2
                  << std::endl;
    }
    return true;
}

}  // namespace

int main()
{
    char ime_1[L_tmpnam];
    char ose = 0;
    std::cout << "Da se syzdade programa, chrez koqto se generirat 10 broq\n"
              << "unikalni imena na fajl. Pri wsqko nowo startirane na\n"
              << "programa se izwevdat razlichni kombinacii ot znaci.\n";

    if (std::tmpnam(ime_1) == nullptr) {
        no_more_names();
    } else {
        std::cout << ime_1 << std::endl << std::endl;
        do {
            if (!unikalni()) break;
            std::cout << "Velaete li nowi 10 imena <y/n>: ";
            ose = console::read_char();
        } while (ose == 'y');
    }

    console::pause_for_key();
    return 0;
}
