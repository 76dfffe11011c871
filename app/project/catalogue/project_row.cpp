#include "app/project/catalogue/project_row.h"

#include "app/common/area_scope.h"
#include "app/project/catalogue/catalogue_damage.h"
#include "app/project/catalogue/catalogue_seek.h"
#include "app/project/catalogue/zap_rec.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/msg_box.h"

namespace zy {

namespace {

// Locks the window's record in its area (one attempt) and leaves the area current; tells the user when
// the lock is refused.
bool LockWindowRecord(VeksDialog& w) {
    xpp::dbGoto(w.CurrentRec);
    if (xpp::dbRLock()) return true;
    xpp::msgBox(kRowLockedText);
    return false;
}

// The values of every field of the current record, to put back.
xpp::Array RecordValues() {
    xpp::Array values;
    for (int n = 1; n <= xpp::fCount(); ++n) values.push_back(xpp::fieldGet(n));
    return values;
}

void PutBack(const xpp::Array& values) {
    for (int n = 1; n <= int(values.size()); ++n) xpp::fieldPut(n, values[std::size_t(n - 1)]);
}

// Whether PROJECT still holds the project `projID`: another copy of the program may have deleted it. A
// window used where PROJECT is not open (the windows on their own) has nothing to check against.
bool ProjectExists(const std::string& projID) {
    if (xpp::select("PROJECT") == 0) return true;
    AreaScope project("PROJECT");
    xpp::ordSetFocus("ID");
    return SeekRow(projID);
}

}  // namespace

bool SaveWindowRecord(VeksDialog& w) {
    return (w.DbArea.empty() || CatalogueWritable({w.DbArea})) && w.getData();
}

bool SaveProjectRow(VeksDialog& w, const std::string& projID, const std::function<void()>& fill) {
    if (w.DbArea.empty() || !CatalogueWritable({w.DbArea})) return false;
    if (!ProjectExists(projID)) {
        xpp::msgBox("ERROR-Could not find Project " + projID);
        return false;
    }
    AreaScope area(w.DbArea);
    if (!LockWindowRecord(w)) return false;
    xpp::HeldLocks held;
    const xpp::Array before = RecordValues();
    xpp::fieldPut("ID", xpp::Value(projID));
    if (fill) fill();
    // The lock is ours: the save's own attempt on the same record is granted, and it unlocks.
    if (w.getData()) return true;
    xpp::dbSelectArea(w.DbArea);
    xpp::dbGoto(w.CurrentRec);
    PutBack(before);
    held.unlock();
    return false;
}

bool DeleteProjectRow(VeksDialog& w, const std::function<void()>& before) {
    if (w.DbArea.empty() || !CatalogueWritable({w.DbArea})) return false;
    AreaScope area(w.DbArea);
    if (!LockWindowRecord(w)) return false;
    xpp::HeldLocks held;
    if (before) before();
    const xpp::Array kept = RecordValues();
    xpp::fieldPut("ID", xpp::Value(kTombstoneID));
    if (w.DelRec()) return true;
    xpp::dbSelectArea(w.DbArea);
    xpp::dbGoto(w.CurrentRec);
    PutBack(kept);
    held.unlock();
    xpp::msgBox(kRowLockedText);
    return false;
}

}  // namespace zy
