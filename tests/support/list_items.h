// What a list box or a combo box shows: the texts of its items, first to last.
#pragma once

#include <string>
#include <vector>

#include "platform/value/text.h"

namespace xpp::test {

enum class Blanks { Kept, Trimmed };

// The items of `list` (an XbpListBox or XbpComboBox) as it holds them; with Blanks::Trimmed, without their
// trailing blanks (a list filled from fixed-width fields).
template <class List>
std::vector<std::string> listItems(const List& list, Blanks blanks = Blanks::Kept) {
    std::vector<std::string> out;
    for (int i = 1; i <= list.numItems(); ++i)
        out.push_back(blanks == Blanks::Trimmed ? xpp::rtrim(list.getItem(i)) : std::string(list.getItem(i)));
    return out;
}

}  // namespace xpp::test
