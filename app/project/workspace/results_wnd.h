// The build results window: the build tool's console output in a read-only text area. Modeless, owned by the
// main window, centred on the desktop; bound to no table.
#pragma once

#include "app/project/workspace/results_wnd_layout.h"

namespace zy {

class Results : public Results_Layout {
  public:
    using Results_Layout::Results_Layout;
    XBP_CLASS(Results, Results_Layout);

    // The layout's window, shown and given the focus.
    void create() override;
};

}  // namespace zy
