/*
 * Corrects a field's text after the field has applied a key. The cursor then stands one past the
 * typed character, so a literal's place is tested as position + 1. A digit with the cursor still
 * at 1 replaces the whole text.
 */
#include "app/picmask/literal_layout.h"

#include "app/picmask/mask_frame.h"
#include "platform/gui/keys.h"

namespace zy::maskframe {

namespace {

// The range test is needed because char() keeps only the low byte: key code 303 would otherwise
// match "/" (47).
bool IsLiteral(int nKey, const LiteralLayout& layout) {
    for (const LiteralPlace& p : layout.places)
        if (p.literal == char(nKey) && nKey >= 32 && nKey <= 255) return true;
    return false;
}

}  // namespace

void ApplyLiteralLayout(int nKey, xpp::XbpSle& o, const LiteralLayout& layout) {
    const int c = Cursor(o);
    const bool extraFirst =
        nKey >= 32 && nKey <= 255 && layout.extraFirstKeys.find(char(nKey)) != std::string::npos;
    if (c == 1 && (IsDigitKey(nKey) || extraFirst)) {
        SetText(o, std::string(1, char(nKey)), 2);
        return;
    }
    if (IsLiteral(nKey, layout)) {
        for (const LiteralPlace& p : layout.places)
            if (p.literal == char(nKey) && c == p.position + 1) return;
        RemoveCurrentChr(nKey, o);
        return;
    }
    if (IsDigitKey(nKey)) {
        if (!layout.insertBeforeDigit) return;
        for (const LiteralPlace& p : layout.places) {
            if (c != p.position + 1) continue;
            const std::string t = o.editBuffer();
            const std::size_t from = std::size_t(c - 2);
            const std::string head = t.substr(0, std::min(from, t.size()));
            // The tail skips the typed digit and the character after it: with "/" at 3, "12345"
            // with the cursor at 4 becomes "12/35".
            const std::string tail = from + 2 < t.size() ? t.substr(from + 2) : std::string();
            SetText(o, head + p.literal + char(nKey) + tail, c + 1);
            return;
        }
        return;
    }
    if (nKey == xpp::KEY_DEL || nKey == xpp::KEY_BS) return;
    if (PostFocusMove(nKey, o)) return;
    RemoveNonNumChr(nKey, o);
}

}  // namespace zy::maskframe
