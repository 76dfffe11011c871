/*
 * Runs the external object window on one XOBJ record. The controls must exist before their
 * handlers are attached, and the record must be settled before the base create binds the window to
 * it. Save and delete pass this window and its path field to the shared functions, which close it
 * when they succeed.
 */
#include "app/project/catalogue/external_object.h"

#include "app/forms/caption_collection.h"
#include "app/project/catalogue/external_entry.h"
#include "app/shell/directory_functions.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/typed_callback.h"

namespace zy {

void External_Object::createLayout() {
    External_Object_Layout::createLayout();
    xpp::on(*SelectObj, &xpp::XbpPushButton::activate,
            [](External_Object& w) { FindFile(w.Objname, "External Object File", "*.OBJ"); });
    xpp::on(*SaveButton, &xpp::XbpPushButton::activate,
            [](External_Object& w) { RunEdit(w, &External_Object::SaveXobj); });
    xpp::on(*DeleteButton, &xpp::XbpPushButton::activate,
            [](External_Object& w) { RunEdit(w, &External_Object::DelXobj); });
}

void External_Object::create() {
    XOBJ = "XOBJ";
    DbArea = XOBJ;
    if (AppendFlag) AppendBlankRow(XOBJ);
    External_Object_Layout::create();
    setData();
    aCaptionObjs = GetCaptionObj(*drawingArea());
    Translate();
    show();
    xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(selfRef()));
}

bool External_Object::SaveXobj() {
    // The row gets its project ID only at this save, so ProjID must be set before then.
    return SaveExternalEntry(*this, Objname, ProjID, "Error- No Object path");
}

bool External_Object::DelXobj() {
    return DeleteExternalEntry(*this, Objname);
}

}  // namespace zy
