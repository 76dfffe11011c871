/*
 * Runs the project window: it wires the controls laid out by the base class to saving, closing and
 * the pickers, then loads the current PROJECT record into them. The constructor takes the engine
 * list and names the area, create fills and shows the window, and the close and Save handlers end
 * it through CloseToOwner. Opened decides whether closing the area is done here or left to the
 * opener.
 */
#include "app/project/catalogue/project_wnd.h"

#include <algorithm>

#include "app/common/focus_owner.h"
#include "app/filetools/dir_picker.h"
#include "app/forms/caption_collection.h"
#include "app/project/catalogue/catalogue_link.h"
#include "app/project/catalogue/catalogue_open.h"
#include "app/project/catalogue/close_area.h"
#include "app/project/catalogue/project_row.h"
#include "app/shell/directory_functions.h"
#include "platform/dbe/engine_registry.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/typed_callback.h"

namespace zy {

namespace {

// The engine list sorted by name.
xpp::Value SortedEngines() {
    xpp::Array engines = *xpp::dbeList().arr();
    std::sort(engines.begin(), engines.end(), [](const xpp::Value& a, const xpp::Value& b) {
        return (*a.arr())[0].str() < (*b.arr())[0].str();
    });
    return xpp::Value::array(std::move(engines));
}

}  // namespace

Project_Wnd::Project_Wnd(xpp::XbpPartRef owner, std::optional<xpp::Point> pos, std::optional<xpp::Size> size,
                         xpp::PresParams pp)
    : Project_Wnd_Layout(std::move(owner), pos, size, std::move(pp)), aDBELIST(SortedEngines()) {
    DbArea = PROJECT;
}

void Project_Wnd::createLayout() {
    Project_Wnd_Layout::createLayout();
    // The layout makes DBELIST without a data link; without this line DBE would be neither shown
    // nor saved.
    bindField(DBELIST->sle(), MakeCatalogueLink(PROJECT, "DBE", LinkForm::Unchanged));
    xpp::on(*this, &xpp::XbpDialog::close, [](Project_Wnd& w) {
        if (w.Opened.discarded) w.Opened.discarded(w);
        CloseToOwner(w);
    });
    xpp::on(*SaveButton, &xpp::XbpPushButton::activate, [](Project_Wnd& w) {
        const bool done = SaveWindowRecord(w);
        // With an opener a refused save stops here and saved does not run; without one the steps
        // below still close the area and then the window.
        if (!done && w.Opened.byOpener) return;
        if (done && w.Opened.saved) w.Opened.saved(w);
        if (!w.Opened.byOpener) CloseAreaNamed(w.DbArea);
        CloseToOwner(w);
    });
    xpp::on(*LinkerFind, &xpp::XbpPushButton::activate,
            [](Project_Wnd& w) { FindFile(w.Linker, "Linker", "*.EXE"); });
    xpp::on(*WorkdirFind, &xpp::XbpPushButton::activate, [](Project_Wnd& w) { Set_Dir(w.Workdir); });
    xpp::on(*ObjDirFind, &xpp::XbpPushButton::activate, [](Project_Wnd& w) { Set_Dir(w.Obj_dir); });
}

void Project_Wnd::create() {
    Project_Wnd_Layout::create();
    aCaptionObjs = GetCaptionObj(*drawingArea());
    Translate();
    setData();
    // Element 1 is the hidden flag: {"X", false} is added as X, {"X", true} is left out.
    for (const auto& engine : *aDBELIST.arr())
        if (!(*engine.arr())[1].log()) DBELIST->addItem((*engine.arr())[0].str());
    show();
    xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(selfRef()));
}

bool Project_Wnd::OpenDBF() {
    return OpenPROJECT();
}

}  // namespace zy
