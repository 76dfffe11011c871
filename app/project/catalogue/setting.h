// Setting: the tool settings window on the current record of SETTINGS (appended first when the table is
// empty). The eleven program "..." buttons fill their field from a file-open dialog ("*.EXE"), "..." of the
// object directory from the directory picker; "Save" saves the sixteen bound fields (VeksDialog's save, one
// lock attempt; LASTID is never written). The close box and Save (after the save, whatever it reports) close
// the SETTINGS area, give the owner the focus and close the window; opened by OpenSettings (Opened.byOpener)
// they leave the area open.
#pragma once

#include "app/forms/opened_as.h"
#include "app/project/catalogue/settings_layout.h"
#include "app/shell/ide_main.h"

namespace zy {

class Setting : public Settings_Layout {
  public:
    Setting(xpp::XbpPartRef owner = {}, std::optional<xpp::Point> pos = std::nullopt,
            std::optional<xpp::Size> size = std::nullopt, xpp::PresParams pp = {});
    XBP_CLASS(Setting, Settings_Layout);

    OpenedAs<Setting> Opened;  // set before create by the code that opens the window (byOpener alone)

    // REQUIRES: SETTINGS open in the calling thread. Appends (commits and unlocks) a blank record when the
    // table has none, binds the window to the current record, loads it, shows the window and gives it the
    // focus.
    void create() override;
    // OpenSETTINGS.
    bool OpenDBF();

  protected:
    void createLayout() override;
};

// IDEmain:OpenSettings: opens the settings window owned by `o` (the main window), centred on the desktop, or
// gives the open one the focus. Its close box and "Save" (which saves first, whatever the save reports) end
// it through the main window's settings opener; the SETTINGS area stays open. REQUIRES: SETTINGS open.
void OpenSettings(IDEmain& main, const xpp::XbpWindowRef& o);

}  // namespace zy
