// Caption translation through the language table (language_table.h): menus, single texts and message
// boxes. A text the table does not know is recorded as a row without a translation while translating; a
// found row is applied only when its wanted field is not blank, trimmed. Lookups are the table's seeks, so
// a text also finds a row whose key begins with it. The windows' own pass is VeksDialog::Translate.
#pragma once

#include <string>

#include "platform/gui/xbp_menu.h"

namespace zy {

// Translates the menu's texts (its title, when it is a drop-down menu whose first item is a text, and every
// item's text, submenus in turn), or puts the base texts back (lUntrans). Nothing without a language.
void XlateMenu(xpp::XbpMenuBase& oMenu, bool lUntrans = false);
// The translation of cStr; cStr itself without a language, for an empty text, or when the table has no
// translation for it (a text not in the table is recorded).
std::string XlateStr(const std::string& cStr);
// The message box and the confirm box with translated texts (message first, then title).
void XlateMsgBox(const std::string& cMessage, const std::string& cTitle = {});
int XlateConfirmBox(const xpp::XbpWindowRef& owner, const std::string& cMessage, const std::string& cTitle,
                    int nButtons, int nStyle);

namespace xlate {

// The language table's current area during one pass: its lookups, and recording.
// True when the seek of `text` in the controlling order does not end at end of file.
bool Lookup(const std::string& text);
// The trimmed content of the row's field ("BASE" or "TRANSLATE").
std::string Field(const char* name);
// Appends a row whose BASE is `text` (kept to the field's width), commits and unlocks. A refused append
// records nothing and tells the user.
void Record(const std::string& text);

// One pass over the language table: selects it with the wanted order, and on leaving closes it when it was
// opened here (else makes the earlier order controlling again) and selects the earlier area.
class TablePass {
  public:
    TablePass(const std::string& language, const char* order);
    ~TablePass();
    TablePass(const TablePass&) = delete;
    TablePass& operator=(const TablePass&) = delete;

  private:
    int keptArea_;
    std::string alias_;
    bool openedHere_ = false;
    std::string keptOrder_;
};

}  // namespace xlate

}  // namespace zy
