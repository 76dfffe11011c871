// XbpMainDialog: the table editor's main window on its layout (xbp_main_dialog_layout.h). The elements follow
// the client area's size; so do the table windows: after a change of the table area's size the earliest one
// fills it and every other one is kept inside it.
#pragma once

#include "app/tableeditor/core/xbp_main_dialog_layout.h"
#include "platform/gui/xbp_class.h"

namespace zy {

class XbpMainDialog : public XbpMainDialog_Layout {
  public:
    using XbpMainDialog_Layout::XbpMainDialog_Layout;
    XBP_CLASS(XbpMainDialog, XbpMainDialog_Layout);

    // Lays the elements out again for the new client size; the earliest table window still open takes the
    // table area's new size.
    void Resize(xpp::Size aOldSize, xpp::Size aNewSize);
    // The editor became the active window: its active table window shows the table as it is now.
    void onSetDisplayFocus() override;
    // However the window is asked to close (its close box, Alt+F4, File > Exit), a value typed into an open
    // cell is the record's first; then the window's close.
    void onClose() override;

  protected:
    // The layout's elements, which then follow the client area's size.
    void createLayout() override;

  private:
    void LayOut(int toolBarOffset);
    // After the table area changed to newArea: the earliest table window fills it, every other one in normal
    // state is moved (and cut when larger) so that its whole frame lies inside it.
    void FitTableWindows(xpp::Size newArea);
};

}  // namespace zy
