// The prompt for the name of a new include file: Include_WND_Layout ("Include_WND", "CH File Name:") and
// Include_WND, whose "Save" and close box hand the focus to the owner and close the window. The opener
// gives the title and the save Save runs (Opened.save).
#pragma once

#include "app/project/catalogue/include_wnd_layout.h"

namespace zy {

class Include_WND : public Include_WND_Layout {
  public:
    using Include_WND_Layout::Include_WND_Layout;
    XBP_CLASS(Include_WND, Include_WND_Layout);
    // The layout's window centred on its parent, its captions collected, then shown.
    void create() override;

  protected:
    void createLayout() override;
};

}  // namespace zy
