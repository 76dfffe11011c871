// Control settings of the copy-files and erase-files windows' layouts, one name per look.
#pragma once

#include <string>

#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"
#include "platform/gui/xbp_window.h"

namespace zy::tool_controls {

// Entry fields and lists: the entry-field background.
inline xpp::PresParams field() {
    return {{xpp::PP_BGCLR, xpp::SYSCLR_ENTRYFIELD}};
}
// Push buttons: button face and text colours.
inline xpp::PresParams button() {
    return {{xpp::PP_BGCLR, xpp::SYSCLR_BUTTONMIDDLE}, {xpp::PP_FGCLR, xpp::SYSCLR_BUTTONTEXT}};
}
// The ">" and "<" buttons' font.
inline xpp::PresParams big() {
    return {{xpp::PP_COMPOUNDNAME, "16.Times New Roman"}};
}

inline auto label(const char* text, int options) {
    return [=](xpp::XbpStatic& s) { s.caption = text, s.options = options, s.clipSiblings = true; };
}
inline auto caption(const char* text) {
    return [=](xpp::XbpPushButton& b) { b.caption = text; };
}
inline void extended(xpp::XbpListBox& l) {
    l.markMode = xpp::LIST_MARK_EXTENDED;
}
// Folder fields hold a whole path: a path cut at the entry field's default 32 characters would name another
// folder.
constexpr int kPathChars = 4096;
inline void pathLength(xpp::XbpSle& s) {
    s.bufferLength = kPathChars;
}
inline void noTabStop(xpp::XbpWindow& w) {
    w.tabStop = false;
}

}  // namespace zy::tool_controls
