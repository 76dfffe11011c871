// Test driver for the browse, the tree view, child windows, drawing, file dialogs and the clipboard: acts on
// the real widgets in the GUI thread as a user would. Pump the owner thread afterwards
// (GuiDriver::pumpUntil).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/xbp_window.h"

namespace xpp {
class XbpBrowse;
class XbpTreeView;
class XbpTreeViewItem;
}  // namespace xpp

namespace xpp::test {

// A fresh temporary directory, removed with the scope.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

class Gui2Driver {
  public:
    // Drags the browse's vertical scroll thumb to `value` and releases it.
    static bool dragThumb(XbpBrowse& b, int value);
    // Clicks the vertical scroll bar's arrow (down: forward) or the bar beside the thumb (page).
    static bool scrollStep(XbpBrowse& b, bool forward, bool page);
    // Clicks the cell of visible row `row` in column `col` (from 1); `dbl` for a double click.
    static bool clickCell(XbpBrowse& b, int row, int col, bool dbl = false);

    // Clicks the expand button of a tree item (as the user opens a branch) or the item itself, scrolled into
    // view first; the item is found by the captions from the top level down to it.
    static bool expandItem(XbpTreeView& tree, XbpTreeViewItem& item);
    static bool clickItem(XbpTreeView& tree, XbpTreeViewItem& item, bool dbl = false);

    // The next file dialog that opens is answered: with these paths (Open or Save), or cancelled when empty.
    static void answerNextFileDialog(const std::vector<std::string>& paths);
    // Titles and start folders of the file dialogs answered so far.
    struct FileDialogRecord {
        std::string title, folder;
        std::vector<std::string> filters;
        bool save = false;
        bool multiple = false;
    };
    static std::vector<FileDialogRecord> fileDialogs();

    // Uses the close box of a child window inside a main window's drawing area.
    static bool closeChildWindow(XbpWindow& child);

    // The colour at {x, y} (lower-left origin) of what the window shows now, as 0xRRGGBB; -1 outside.
    static int pixelAt(const XbpWindow& w, Point p);

    // The folder where tests leave screenshots for review (ZY_SCREENSHOTS, else "screenshots" here).
    static std::string screenshotPath(const std::string& name);
};

}  // namespace xpp::test
