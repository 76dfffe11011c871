/*
 * Wires the program window's close box and Save button, and binds the window to the CODE table as
 * it is created. Both ways out end in one helper, which settles what happens to the work area
 * before the window goes back to its owner.
 */
#include "app/project/catalogue/code_wnd.h"

#include "app/common/focus_owner.h"
#include "app/forms/caption_collection.h"
#include "app/project/catalogue/close_area.h"
#include "app/project/catalogue/project_row.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/typed_callback.h"

namespace zy {

namespace {

// Ends the window; the CODE area goes with it unless its opener keeps it.
void CloseWithArea(Code_Wnd& w) {
    if (!w.Opened.byOpener) CloseAreaNamed(w.DbArea);
    CloseToOwner(w);
}

}  // namespace

Code_Wnd::Code_Wnd(xpp::XbpPartRef owner, std::optional<xpp::Point> pos, std::optional<xpp::Size> size,
                   xpp::PresParams pp)
    : Code_Wnd_Layout(std::move(owner), pos, size, std::move(pp)) {}

void Code_Wnd::createLayout() {
    Code_Wnd_Layout::createLayout();
    xpp::on(*this, &xpp::XbpDialog::close, [](Code_Wnd& w) {
        if (w.Opened.discarded) w.Opened.discarded(w);
        CloseWithArea(w);
    });
    xpp::on(*SaveButton, &xpp::XbpPushButton::activate, [](Code_Wnd& w) {
        // Only a window with an opener stays open after a failed save; otherwise the close below
        // runs whatever the save answered.
        if (!SaveWindowRecord(w) && w.Opened.byOpener) return;
        CloseWithArea(w);
    });
}

void Code_Wnd::create() {
    CODE = "CODE";
    DbArea = CODE;
    Code_Wnd_Layout::create();
    aCaptionObjs = GetCaptionObj(*drawingArea());
    Translate();
    setData();
    show();
    xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(selfRef()));
}

}  // namespace zy
