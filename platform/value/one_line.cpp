/*
 * Turns line breaks into blanks in one pass over the text.
 */
#include "platform/value/one_line.h"

namespace xpp {

std::string lineBreaksAsBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Skips to the LF of a pair: "a\r\nb" becomes "a b".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out.push_back(c == '\r' || c == '\n' ? ' ' : c);
    }
    return out;
}

}  // namespace xpp
