/*
 * Swaps visible texts for their counterparts in the language table. Each public call first asks
 * for the language, then opens a TablePass, which makes the table current so that Lookup, Field
 * and Record can work on the selected area and its found row. The pass puts the earlier work area
 * back when it goes out of scope, on early returns too. Menus are changed in place, while single
 * texts are returned.
 */
#include "app/forms/caption_translation.h"

#include "app/forms/language_table.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/msg_box.h"
#include "platform/value/text.h"

namespace zy {

namespace xlate {

bool Lookup(const std::string& text) {
    xpp::dbSeek(xpp::Value(text));
    return !xpp::eof();
}

std::string Field(const char* name) {
    const xpp::Value v = xpp::fieldGet(name);
    return v.isString() ? xpp::alltrim(v.str()) : std::string();
}

void Record(const std::string& text) {
    if (!xpp::dbAppend()) {
        xpp::msgBox("Text not recorded in the language table " + xpp::alias() +
                    " (locked by another user): " + text);
        return;
    }
    // A text of 80 characters is stored as its first 75.
    xpp::fieldPut("BASE", xpp::Value(xpp::left(text, 75)));
    xpp::dbCommit();
    xpp::dbUnlock();
}

// The current area is noted before OpenXlateDB runs, because opening a table may change the
// selection.
TablePass::TablePass(const std::string& language, const char* order) : keptArea_(xpp::select()) {
    const XlateArea a = OpenXlateDB(language);
    alias_ = a.alias;
    openedHere_ = a.openedHere;
    xpp::dbSelectArea(alias_);
    keptOrder_ = xpp::ordSetFocus(std::string_view(order));
}

TablePass::~TablePass() {
    // If the table was closed during the pass, there is no order to restore and nothing to close.
    if (xpp::select(alias_) != 0) {
        xpp::dbSelectArea(alias_);
        if (openedHere_)
            xpp::dbCloseArea();
        else
            xpp::ordSetFocus(std::string_view(keptOrder_));
    }
    xpp::dbSelectArea(keptArea_);
}

}  // namespace xlate

void XlateMenu(xpp::XbpMenuBase& oMenu, bool lUntrans) {
    const std::string language = LanguageDB();
    if (language.empty()) return;
    xlate::TablePass pass(language, lUntrans ? "TRANS" : "BASE");
    // Translating seeks the base text and reads TRANSLATE; undoing seeks in the TRANS order and
    // reads BASE.
    const char* wanted = lUntrans ? "BASE" : "TRANSLATE";
    auto* dropDown = dynamic_cast<xpp::XbpMenu*>(&oMenu);
    for (int i = 1; i <= oMenu.numItems(); ++i) {
        const xpp::MenuItem item = oMenu.getItem(i);
        if (item.submenu) {
            // The submenu makes its own pass inside this one, which selects this area again before
            // the loop goes on.
            XlateMenu(*item.submenu, lUntrans);
            continue;
        }
        if (item.style & xpp::MENU_STYLE_SEPARATOR) continue;
        // Reached only when the first item is neither a submenu nor a separator; otherwise the
        // title stays as it is.
        if (dropDown && i == 1) {
            const std::string title = dropDown->title;
            if (xlate::Lookup(xpp::alltrim(title))) {
                const std::string t = xlate::Field(wanted);
                if (!t.empty()) dropDown->setTitle(t);
            } else if (!lUntrans) {
                xlate::Record(title);
            }
        }
        if (xlate::Lookup(xpp::alltrim(item.caption))) {
            const std::string t = xlate::Field(wanted);
            if (!t.empty()) {
                // Changing just the caption in a copy of the item keeps its other settings when it
                // is put back.
                xpp::MenuItem again = oMenu.getItem(i);
                again.caption = t;
                oMenu.setItem(i, std::move(again));
            }
        } else if (!lUntrans) {
            xlate::Record(item.caption);
        }
    }
}

std::string XlateStr(const std::string& cStr) {
    const std::string language = LanguageDB();
    // Blank texts return before the table is opened, so they never become rows.
    if (language.empty() || cStr.find_first_not_of(" \t\r\n") == std::string::npos) return cStr;
    xlate::TablePass pass(language, "BASE");
    if (xlate::Lookup(xpp::alltrim(cStr))) {
        const std::string t = xlate::Field("TRANSLATE");
        return t.empty() ? cStr : t;
    }
    xlate::Record(cStr);
    return cStr;
}

void XlateMsgBox(const std::string& cMessage, const std::string& cTitle) {
    // A statement of its own fixes the order, since C++ does not specify which function argument
    // is evaluated first.
    const std::string message = XlateStr(cMessage);
    xpp::msgBox(message, XlateStr(cTitle));
}

int XlateConfirmBox(const xpp::XbpWindowRef& owner, const std::string& cMessage, const std::string& cTitle,
                    int nButtons, int nStyle) {
    const std::string message = XlateStr(cMessage);
    return xpp::confirmBox(owner, message, XlateStr(cTitle), nButtons, nStyle);
}

}  // namespace zy
