/*
 * Describes each mask as data for ApplyLiteralLayout: the literals with their places, whether a
 * digit inserts them, and extra first keys.
 */
#include "app/picmask/formatted_masks.h"

#include "app/picmask/literal_layout.h"

namespace zy {

using maskframe::ApplyLiteralLayout;

void SLEZip(int nKey, xpp::XbpSle& o) {
    ApplyLiteralLayout(nKey, o, {{}, false, {}});
}

void SLEZipLong(int nKey, xpp::XbpSle& o) {
    ApplyLiteralLayout(nKey, o, {{{'-', 6}}, false, {}});
}

void SLEPhone(int nKey, xpp::XbpSle& o) {
    ApplyLiteralLayout(nKey, o, {{{'-', 4}}, true, {}});
}

void SLETime(int nKey, xpp::XbpSle& o) {
    ApplyLiteralLayout(nKey, o, {{{':', 3}}, true, {}});
}

// A 5 typed into the empty field becomes "(5". At cursor 1 a "(" would be removed as misplaced
// were it not an extra first key.
void SLEPhonePerenth(int nKey, xpp::XbpSle& o) {
    ApplyLiteralLayout(nKey, o, {{{'(', 1}, {')', 5}, {'-', 9}}, true, "("});
}

void SLEPhoneDash(int nKey, xpp::XbpSle& o) {
    ApplyLiteralLayout(nKey, o, {{{'-', 4}, {'-', 8}}, true, {}});
}

void SLESSnumber(int nKey, xpp::XbpSle& o) {
    ApplyLiteralLayout(nKey, o, {{{'-', 3}, {'-', 6}}, true, {}});
}

}  // namespace zy
