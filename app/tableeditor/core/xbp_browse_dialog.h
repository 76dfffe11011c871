// XbpBrowseDialog: the table editor's table window on its layout (xbp_browse_dialog_layout.h), one per open
// table, a child window of the editor's table area. It owns the table's work area (closed when the window
// closes), shows a status line that follows the table, and publishes the editor's focus state when it becomes
// the active window. The table's browse lies in the window's drawing area, so the window is the browse's
// parent's parent.
#pragma once

#include <memory>
#include <string>

#include "app/forms/client_registration.h"
#include "app/getfields/cell_edit_window.h"
#include "app/tableeditor/core/status_line.h"
#include "app/tableeditor/core/xbp_browse_dialog_layout.h"
#include "platform/dbe/db_client.h"
#include "platform/gui/xbp_class.h"
#include "platform/gui/xbp_mdi.h"
#include "platform/value/value.h"

namespace zy {

class XbpBrowseDialog : public XbpBrowseDialog_Layout, public xpp::DbClient, public CellEditWindow {
  public:
    using XbpBrowseDialog_Layout::XbpBrowseDialog_Layout;
    XBP_CLASS(XbpBrowseDialog, XbpBrowseDialog_Layout);

    int area = 0;                                // the work area the window owns; 0 when none
    std::string file;                            // the table's file name as chosen
    std::string path;                            // `file` up to and including its last "/" or "\"
    xpp::Value relations = xpp::Value::array();  // {child alias, link, tag, name, selective} entries
    bool read_only = false;                      // opened for reading only: no cell is edited
    bool refreshing = false;                     // its browse is refreshing the browses of related tables

    // Creates the window hidden (whatever `visible` says), takes the current work area as its own, registers
    // with it, makes the status line (createLayout) and shows it. REQUIRES: the table's area is current.
    void create() override;
    void destroy() override;

    // Rebuilds the status line on every EVENT_DB_NOTIFY; other events change nothing.
    void notify(int nEvent, int code, const xpp::Value& mp2) override;
    // Publishes oFocusBrowse, cPath, cFile, aRelations and selects the window's area; then the slot runs.
    void onSetDisplayFocus() override;
    void onResize(xpp::Size oldSize, xpp::Size newSize) override;
    // Lays the status bar and the browse out on the drawing area's current size.
    void Resize();

    // Reads the browse's rows again from the table, which another window or program may have written to
    // meanwhile, so that the user sees and edits what the file holds; not under an open cell editor, whose
    // value the reading would store. Asked on every display focus of the window and of the editor's main
    // window, and done once the events queued before are handled: the click that activated the window acts
    // on the record its row showed when the user clicked.
    void RereadRows();
    void handleEvent(int nEvent, const xpp::Value& mp1, const xpp::Value& mp2) override;

    // False in a read-only window and over a fixed-width or delimited text table: no cell is edited there.
    bool CellsEditable() const override;

    // Registers the window again with its area, whose table was closed and opened anew there (a closed
    // table drops its clients), and updates the status line. REQUIRES: the window's area is current.
    void RegisterAgain();

    // Sets the status-line caption from the window's own area, sending it only when the text changed.
    void UpdateStatus();
    const std::string& statusText() const { return statusText_; }

  protected:
    // The layout's status line, which then follows the drawing area's size.
    void createLayout() override;

  private:
    std::string statusText_;
    StatusFacts statusFacts_;  // what statusText_ was formatted from
    bool statusShown_ = false;
    bool rereadAsked_ = false;  // a reread is queued: the window's and the main window's focus ask once
    ClientRegistration registration_;  // with the window's area
};

// The table window of the calling editor for the current work area, titled with its file name, at the window
// menu's next position, 90 % of the table area's size; shown and focused unless lNoShow. REQUIRES: the
// editor's main window (with its window menu) is `oDlg`.
std::shared_ptr<XbpBrowseDialog> CreateBrowseWindow(const xpp::XbpWindowRef& oDlg, bool lNoShow = false);
// Makes and creates a table window and lists it in the window menu.
std::shared_ptr<XbpBrowseDialog> DialogWindow(const xpp::XbpPartRef& oParent, xpp::XbpPartRef oOwner,
                                              xpp::Point aPos, xpp::Size aSize, const std::string& cTitle);
// The close handler: no focused browse, the window delisted, then CloseWindow.
void CloseBrowseWindow(const std::shared_ptr<XbpBrowseDialog>& oDlg);
// Closes the window's area (the current selection kept) and destroys the window.
void CloseWindow(const std::shared_ptr<XbpBrowseDialog>& oDlg);

}  // namespace zy
