// Version_Wnd: the compiler version window on the current record of VER. It shows the record's name and
// directory without trailing blanks and the instructions for switching versions; "Save" saves the two
// fields (VeksDialog's save, one lock attempt) and closes the window, the close box closes it without
// saving; both give the owner the focus. The window closes no work area. Opened by an opener
// (Opened.byOpener) a refused save keeps the window and a done one runs Opened.saved first; the close box
// runs Opened.discarded first.
#pragma once

#include "app/forms/opened_as.h"
#include "app/project/catalogue/version_wnd_layout.h"

namespace zy {

class Version_Wnd : public Version_Wnd_Layout {
  public:
    using Version_Wnd_Layout::Version_Wnd_Layout;
    XBP_CLASS(Version_Wnd, Version_Wnd_Layout);

    OpenedAs<Version_Wnd> Opened;  // set before create by the code that opens the window

    // REQUIRES: VER open in the calling thread. Binds the window to VER's current record, loads it, writes
    // the instructions into Intruct, shows the window and gives it the focus.
    void create() override;

  protected:
    void createLayout() override;
};

}  // namespace zy
