#include "app/project/workspace/project_zap.h"

#include <optional>
#include <vector>

#include "app/common/area_scope.h"
#include "app/project/catalogue/catalogue_damage.h"
#include "app/project/catalogue/catalogue_seek.h"
#include "app/project/catalogue/held_row.h"
#include "app/project/catalogue/zap_rec.h"
#include "app/project/workspace/project_menus.h"
#include "app/project/workspace/workspace.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/msg_box.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// The CODE rows of project `cID` (the current area on its order ID), as record numbers.
std::vector<std::uint32_t> ProgramRows(const std::string& cID) {
    std::vector<std::uint32_t> rows;
    if (!SeekRow(cID)) return rows;
    for (; !xpp::eof() && xpp::fieldGet("ID").str() == cID; xpp::dbSkip(1)) rows.push_back(xpp::recNo());
    return rows;
}

// Locks every row of `rows` in the current area (one attempt each). The first row refused is the answer,
// the rows locked before it let go again; nullopt when all are locked.
std::optional<std::uint32_t> LockAll(const std::vector<std::uint32_t>& rows) {
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (xpp::dbRLock(rows[k])) continue;
        for (std::size_t j = 0; j < k; ++j) xpp::dbRUnlock(rows[j]);
        return rows[k];
    }
    return std::nullopt;
}

// Tombstones row `recno` of the current area, which this program holds locked, and lets go of it. A row
// another copy moved to another project meanwhile (before the lock) is only let go.
void Tombstone(std::uint32_t recno, const std::string& cID) {
    xpp::dbGoto(recno);
    if (xpp::fieldGet("ID").str() == cID) {
        xpp::fieldPut("ID", xpp::Value(kTombstoneID));
        xpp::dbDelete();
        xpp::dbCommit();
    }
    xpp::dbRUnlock(recno);
}

}  // namespace

IDEmain& ZapProj(IDEmain& self, const std::string& cID, int nIndex, xpp::XbpListBox* oList) {
    if (!CatalogueWritable({"PROJECT", "CODE", "DLLS", "XLIB", "XOBJ"})) return self;
    AreaScope project("PROJECT");
    xpp::ordSetFocus("ID");
    if (!SeekRow(cID)) return self;
    const std::uint32_t projectRow = xpp::recNo();
    const std::string undone = "Project " + xpp::alltrim(xpp::fieldGet("NAME").str()) + " was not deleted";
    // Every row the deletion writes is locked first: a row another user holds leaves the whole project as
    // it was, and the user is told which row it is. No lock is held while the message is shown.
    if (!xpp::dbRLock(projectRow)) {
        TellHeldRow(undone, projectRow, "the project's row");
        return self;
    }
    std::string refusal;
    {
        AreaScope code("CODE");
        xpp::ordSetFocus("ID");
        const std::vector<std::uint32_t> programs = ProgramRows(cID);
        if (const auto held = LockAll(programs)) {
            xpp::dbGoto(*held);
            refusal =
                HeldRowText(undone, *held, "its program " + xpp::alltrim(xpp::fieldGet("FILENAME").str()));
        } else {
            for (std::uint32_t recno : programs) Tombstone(recno, cID);
        }
    }
    if (!refusal.empty()) {
        xpp::dbRUnlock(projectRow);
        xpp::msgBox(refusal);
        return self;
    }
    Tombstone(projectRow, cID);
    if (cID == WorkspaceOf(self).CurrID) {
        self.setTitle(self.Program_Title);
        for (int pos : {2, 4, 5, 14, 13}) EnableBarItem(self, pos, false);
    }
    if (oList) oList->delItem(nIndex);
    return self;
}

}  // namespace zy
