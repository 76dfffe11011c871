// The main of every test program: the C library takes its locale from the environment before any test runs,
// as the program's own start does on a desktop (Qt sets it so), so that a run under LANG=de_DE.UTF-8 meets
// what a user with a German desktop meets.
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
