// Code_Wnd: the program window on the current record of CODE. "Save" saves the seven bound fields
// (VeksDialog's save, one lock attempt); then, as the close box does without saving, it closes the CODE work
// area, gives the owner the focus and closes the window. Opened by an opener (Opened.byOpener) the area stays
// open, a refused save keeps the window, and the close box runs Opened.discarded first.
#pragma once

#include "app/forms/opened_as.h"
#include "app/project/catalogue/code_wnd_layout.h"

namespace zy {

class Code_Wnd : public Code_Wnd_Layout {
  public:
    Code_Wnd(xpp::XbpPartRef owner = {}, std::optional<xpp::Point> pos = std::nullopt,
             std::optional<xpp::Size> size = std::nullopt, xpp::PresParams pp = {});
    XBP_CLASS(Code_Wnd, Code_Wnd_Layout);

    OpenedAs<Code_Wnd> Opened;  // set before create by the code that opens the window

    // REQUIRES: CODE open in the calling thread. Binds the window to CODE (whatever DbArea was set to), to
    // its current record, loads the record, shows the window and gives it the focus.
    void create() override;

  protected:
    void createLayout() override;
};

}  // namespace zy
