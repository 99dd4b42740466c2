/* The digit count of tallyscan written as a plain C loop: the same unsigned
   32-bit types and the same shape, one remainder and one division by 10 per
   digit. N comes from standard input; the counts are printed, so that the
   loop has to run and its result can be checked against tallyscan's. */
#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>

int main(void)
{
    uint32_t chislo;
    uint32_t br[10] = {0};
    if (scanf("%" SCNu32, &chislo) != 1 || chislo > 999999999) return 1;

    for (uint32_t chislo1 = 0; chislo1 <= chislo; ++chislo1) {
        uint32_t chislo2 = chislo1;
        do {
            int cifra = chislo2 % 10;
            ++br[cifra];
            chislo2 = chislo2 / 10;
        } while (chislo2 != 0);
    }

    for (int cifra = 0; cifra < 10; ++cifra) printf("%d %" PRIu32 "\n", cifra, br[cifra]);
    return 0;
}
