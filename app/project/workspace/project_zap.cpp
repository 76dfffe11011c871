#include "app/project/workspace/project_zap.h"

#include <set>

#include "app/common/area_scope.h"
#include "app/project/workspace/project_menus.h"
#include "app/project/workspace/workspace.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"

namespace zy {

namespace {

constexpr const char* kTombstone = "XXXXXXXXXX";

void Tombstone() {
    const std::uint32_t recno = xpp::recNo();
    xpp::fieldPut("ID", xpp::Value(kTombstone));
    xpp::dbDelete();
    xpp::dbCommit();
    xpp::dbRUnlock(recno);
}

// The next CODE row of `cID` not in `passed`, sought afresh: a tombstone moves its row out of the order.
bool NextProgramRow(const std::string& cID, const std::set<std::uint32_t>& passed) {
    if (!xpp::dbSeek(xpp::Value(cID))) return false;
    for (; !xpp::eof(); xpp::dbSkip(1)) {
        if (xpp::fieldGet("ID").str() != cID) return false;
        if (!passed.contains(xpp::recNo())) return true;
    }
    return false;
}

void ZapPrograms(const std::string& cID) {
    AreaScope code("CODE");
    xpp::ordSetFocus("ID");
    std::set<std::uint32_t> held;
    while (NextProgramRow(cID, held)) {
        if (xpp::dbRLock(xpp::recNo()))
            Tombstone();
        else
            held.insert(xpp::recNo());
    }
}

}  // namespace

IDEmain& ZapProj(IDEmain& self, const std::string& cID, int nIndex, xpp::XbpListBox* oList) {
    {
        AreaScope project("PROJECT");
        xpp::ordSetFocus("ID");
        if (!xpp::dbSeek(xpp::Value(cID))) return self;
        if (cID == WorkspaceOf(self).CurrID) {
            self.setTitle(self.Program_Title);
            for (int pos : {2, 4, 5, 14, 13}) EnableBarItem(self, pos, false);
        }
        if (!xpp::dbRLock(xpp::recNo())) return self;
        Tombstone();
    }
    ZapPrograms(cID);
    if (oList) oList->delItem(nIndex);
    return self;
}

}  // namespace zy
