// Project_Wnd: the project window on the current record of PROJECT. The combo box DBELIST lists the loaded
// table engines that are not hidden, in ascending order, and its entry part shows and saves DBE as stored
// (blanks included). "..." of the linker fills Linker from a file-open dialog ("Linker", "*.EXE"), those of
// the directories fill Workdir and Obj_dir from the directory picker. "Save" saves the seventeen bound fields
// (VeksDialog's save, one lock attempt), closes the PROJECT area, gives the owner the focus and closes the
// window; the close box only gives the owner the focus and closes the window. Opened by an opener
// (Opened.byOpener) the area stays open, a refused save keeps the window and a done one runs Opened.saved
// first; the close box runs Opened.discarded first.
#pragma once

#include "app/forms/opened_as.h"
#include "app/project/catalogue/project_wnd_layout.h"

namespace zy {

class Project_Wnd : public Project_Wnd_Layout {
  public:
    Project_Wnd(xpp::XbpPartRef owner = {}, std::optional<xpp::Point> pos = std::nullopt,
                std::optional<xpp::Size> size = std::nullopt, xpp::PresParams pp = {});
    XBP_CLASS(Project_Wnd, Project_Wnd_Layout);

    OpenedAs<Project_Wnd> Opened;  // set before create by the code that opens the window

    // The loaded table engines {name, hidden}, sorted by name, as taken when the window was made.
    xpp::Value aDBELIST;

    // REQUIRES: PROJECT open in the calling thread. Binds the window to its current record, loads it, lists
    // the engines, shows the window and gives it the focus.
    void create() override;
    // OpenPROJECT.
    bool OpenDBF();

  protected:
    void createLayout() override;
};

}  // namespace zy
