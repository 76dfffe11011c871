/*
 * Converts between plain text and captions, a "~" being written there as "~~".
 */
#include "platform/gui/caption_text.h"

namespace xpp {

std::string literalCaption(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '~') out.push_back('~');
        out.push_back(c);
    }
    return out;
}

std::string captionText(std::string_view caption) {
    std::string out;
    out.reserve(caption.size());
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '~') {
            out.push_back(caption[i]);
            continue;
        }
        // Pairs are taken from the left: "~~~A" gives "~A", the third "~" being a lone mark.
        if (i + 1 < caption.size() && caption[i + 1] == '~') {
            out.push_back('~');
            ++i;
        }
    }
    return out;
}

}  // namespace xpp
