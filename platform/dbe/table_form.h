// What a table made from another takes over of that table's form: the declaration of its text's code page
// and, when the other is a Visual FoxPro table, that layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dbe/table_code_page.h"

namespace xpp {

struct TableForm {
    CodePageMark codePage;
    // The Visual FoxPro version byte (0x30-0x32) of the table; 0 for a table of another kind.
    std::uint8_t visualFoxPro = 0;
    // Visual FoxPro: whether the table has a structural index (byte 28, bit 0), and the names of the fields
    // that may hold NULL and of those stored without code page translation (binary).
    bool structuralIndex = false;
    std::vector<std::string> nullable;
    std::vector<std::string> binary;
};

}  // namespace xpp
