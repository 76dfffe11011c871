#include "app/project/catalogue/external_entry.h"

#include "app/common/area_scope.h"
#include "app/project/catalogue/catalogue_damage.h"
#include "app/project/catalogue/project_row.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/msg_box.h"
#include "platform/value/text.h"

namespace zy {

bool AppendBlankRow(const std::string& alias) {
    AreaScope area(alias);
    if (!CatalogueWritable({alias})) {
        // A window bound to the area now stands on no record, so its Save writes over no other row.
        xpp::dbGoto(xpp::lastRec() + 1);
        return false;
    }
    if (!xpp::dbAppend()) {
        const xpp::Value file = xpp::dbInfo(1);
        xpp::msgBox("No new entry: " + (file.isString() ? file.str() : alias) +
                    " is locked by another user. Try again when they are done with it.");
        // A window bound to the area now stands on no record, so its Save writes over no other row.
        xpp::dbGoto(xpp::lastRec() + 1);
        return false;
    }
    xpp::dbCommit();
    xpp::dbUnlock();
    return true;
}

bool SaveExternalEntry(VeksDialog& w, const std::shared_ptr<xpp::XbpSle>& path, const std::string& projID,
                       const std::string& emptyMessage) {
    if (xpp::alltrim(path->editBuffer()).empty()) {
        xpp::msgBox(emptyMessage);
        xpp::setAppFocus(path);
        return false;
    }
    if (!SaveProjectRow(w, projID)) return false;
    w.destroy();
    return true;
}

bool DeleteExternalEntry(VeksDialog& w, const std::shared_ptr<xpp::XbpSle>& path) {
    const int answer = xpp::confirmBox(std::dynamic_pointer_cast<xpp::XbpWindow>(w.selfRef()),
                                       "This will remove the External Library from the Project. Continue?",
                                       "Delete DLL", xpp::MBOX_YESNO, xpp::MBOX_ICON_EXCLAMATION);
    if (answer != xpp::MBOX_RET_YES || xpp::alltrim(path->editBuffer()).empty()) return false;
    if (!DeleteProjectRow(w)) return false;
    w.destroy();
    return true;
}

}  // namespace zy
