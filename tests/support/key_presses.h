// Keys pressed into the focused control one by one, each followed by what it causes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gui_driver.h"

namespace xpp::test {

// Presses the keys one at a time and lets the program handle each; a key that cannot be delivered fails the
// test and stops the rest.
inline void PressKeys(const std::vector<int>& codes) {
    for (int k : codes) {
        ASSERT_TRUE(GuiDriver::pressKey(k));
        GuiDriver::settle();
    }
}

// Types `text` one character at a time.
inline void TypeText(const std::string& text) {
    for (char c : text) PressKeys({static_cast<unsigned char>(c)});
}

}  // namespace xpp::test
