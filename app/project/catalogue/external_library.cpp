/*
 * Runs the external library window on one XLIB record. Opening settles the record first, appending
 * one when asked, then builds the controls, fills them and shows the window. Its buttons pick a
 * path or go through RunEdit to the save and delete shared with the external object window.
 */
#include "app/project/catalogue/external_library.h"

#include "app/forms/caption_collection.h"
#include "app/project/catalogue/external_entry.h"
#include "app/shell/directory_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/typed_callback.h"

namespace zy {

void External_Library::createLayout() {
    External_Library_Layout::createLayout();
    xpp::on(*SelectLib, &xpp::XbpPushButton::activate,
            [](External_Library& w) { FindFile(w.Dllname, "External Library", "*.LIB"); });
    xpp::on(*SaveButton, &xpp::XbpPushButton::activate,
            [](External_Library& w) { RunEdit(w, &External_Library::SaveXlib); });
    xpp::on(*DeleteButton, &xpp::XbpPushButton::activate,
            [](External_Library& w) { RunEdit(w, &External_Library::DelXlib); });
}

void External_Library::create() {
    XLIB = "XLIB";
    DbArea = XLIB;
    // A refused append does not stop the opening: the window then comes up on no record.
    if (AppendFlag) AppendBlankRow(XLIB);
    External_Library_Layout::create();
    setData();
    aCaptionObjs = GetCaptionObj(*drawingArea());
    Translate();
    show();
    xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(selfRef()));
}

bool External_Library::SaveXlib() {
    return SaveExternalEntry(*this, Dllname, ProjID, "Error- No Library path");
}

bool External_Library::DelXlib() {
    return DeleteExternalEntry(*this, Dllname);
}

}  // namespace zy
