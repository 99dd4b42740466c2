// fruitcount as a person sees it: the counts inside each function and in
// main after each call, by value, by reference and by pointer.
#include <string>

#include "support/suite.h"

namespace {

const std::string whole_run =
    suite::marker("codepage 1251 report") + suite::marker("cls") +
    "\n При стартиране, в main()"
    "\n\t Брой ябълки = 30"
    "\n\t Брой круши = 15"
    // By value: the function's copies change, main's counts do not.
    "\n Предаване на параметри по стойност=Копиране"
    "\n В PassByValue(), има:"
    "\n\t Ябълки = 33"
    "\n\t Круши = 19"
    "\n\t Общо плодове в main(), sum = 52"
    "\n След извикване на PassByValue(), в main()"
    "\n\t Брой ябълки = 30"
    "\n\t Брой круши = 15"
    "\n\t Общо плодове = 45"
    // By reference: main's own counts change.
    "\n Предаване на параметри - по референция"
    "\n В Reference(), има:"
    "\n\t Ябълки = 38"
    "\n\t Круши = 20"
    "\n\t Общо плодове в main(), sum = 58"
    "\n След извикване на Reference(), в main()"
    "\n\t Брой ябълки = 38"
    "\n\t Брой круши = 20"
    "\n\t Общо плодове = 58"
    // By pointer: the counts and the sum are all set through their addresses.
    "\n Предаване на параметри - чрез указател"
    "\n В Pointers(), има:"
    "\n\t Ябълки = 44"
    "\n\t Круши = 52"
    "\n\t Общо плодове в main, sum = 96"
    "\n След извикване на Pointers(), в main()"
    "\n\t Брой ябълки = 44"
    "\n\t Брой плодове = 52"
    "\n\t Общо плодове = 96"
    "\n" +
    suite::marker("pause");

TEST(FruitCount, PrintsItsFixedRunWhateverKeyEndsIt)
{
    for (std::string input : {"\n", "x", "", "5\n7\n"}) {
        auto t = suite::run("fruitcount", input);
        ASSERT_TRUE(suite::finished(t)) << input;
        EXPECT_TRUE(suite::same_run(t.raw, whole_run)) << "input: " << input;
        EXPECT_EQ(t.status, 0) << input;
        EXPECT_EQ(t.errors, "") << input;
    }
}

}  // namespace
