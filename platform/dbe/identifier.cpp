/*
 * Tests a name byte by byte against ASCII ranges, so accented letters fail in any code page; "A1"
 * passes, "1A" does not.
 */
#include "platform/dbe/identifier.h"

namespace xpp {

bool isIdentifier(std::string_view name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

}  // namespace xpp
