// WindowMenu: the "~Window" menu of the editor's menu bar. It lists the open table windows as numbered
// items, checks the current one, arranges them (cascade, tile), closes one or all, and places new ones. It
// is in the menu bar only while it lists a window: it enters at `menuPos` with the first and leaves with
// the last.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/xbp_menu.h"

namespace zy {

class WindowMenu : public xpp::XbpMenu {
  public:
    static constexpr int Id = 123456789;  // the menu's name id

    // REQUIRES: the parent is the menu bar of the editor's main window (an XbpMainDialog).
    explicit WindowMenu(xpp::XbpPartRef oParent);
    std::string className() const override { return "WindowMenu"; }
    bool isDerivedFrom(std::string_view name) const override;

    int menuPos = 0;  // position in the menu bar; set before the first window is listed

    // The four commands and the separator, the name id; not put into the menu bar.
    void create() override;

    // Lists a window (after its owner when the owner is listed and is not its parent) and makes it current.
    void addItem(const xpp::XbpWindowRef& oDlg);
    // Lists a window at list position `nStackPos` (from 1) and makes it current.
    void insItem(int nStackPos, const xpp::XbpWindowRef& oDlg);
    // Renews a listed window's caption (an unlisted window is listed).
    void setItem(const xpp::XbpWindowRef& oDlg);
    // Delists a window: the rest renumbered, the same position (or the last) current; with the last window
    // the menu leaves the bar.
    void delItem(const xpp::XbpWindowRef& oDlg);
    // Makes the window at list position `nStackPos` current: checked, restored when minimised, focused.
    void setChildWin(int nStackPos);
    void closeWin();
    void closeAll();
    void cascade();
    void tile();
    // Where a new window of `aSize` goes: 24 pixels right of and below the current window's top-left corner.
    xpp::Point nextWinPos(xpp::Size aSize) const;
    void enableItem(const xpp::XbpWindowRef& oDlg);
    void disableItem(const xpp::XbpWindowRef& oDlg);
    void checkItem(const xpp::XbpWindowRef& oDlg);

    xpp::XbpWindowRef currentWin() const { return currentWin_; }
    int offset() const { return offset_; }
    int winCount() const { return int(windowStack_.size()); }
    const std::vector<xpp::XbpWindowRef>& windowStack() const { return windowStack_; }

    void onItemSelected(int pos) override;

  private:
    // List position (from 1) of `oDlg`; 0 when not listed.
    int stackPos(const xpp::XbpWindowRef& oDlg) const;
    std::string itemCaption(int n, const xpp::XbpWindowRef& oDlg) const;
    // Size of the area that holds the table windows.
    xpp::Size areaSize() const;

    std::vector<xpp::XbpWindowRef> windowStack_;
    xpp::XbpWindowRef currentWin_;
    int offset_ = 0;
};

// The window menu of the calling thread's application window; null when there is none.
std::shared_ptr<WindowMenu> WinMenu();
// With a window menu: `oDlg`'s display focus checks its item, and it is listed.
void WinMenuAdd(const xpp::XbpWindowRef& oDlg);
// With a window menu: the display-focus callback is removed and the window delisted.
void WinMenuDel(const xpp::XbpWindowRef& oDlg);
void WinMenuDisable(const xpp::XbpWindowRef& oDlg);
void WinMenuEnable(const xpp::XbpWindowRef& oDlg);

}  // namespace zy
