// The scenario another process runs to hold one row of a catalogue table: ZY_HOLD_TABLE (the file),
// ZY_HOLD_RECNO (the row).
#include <cstdlib>
#include <string>

#include "workspace_fixture.h"

ZY_CHILD_SCENARIO(workspace_hold_row) {
    zy::cattest::MainThreadSettings();
    const char* table = std::getenv("ZY_HOLD_TABLE");
    const char* recno = std::getenv("ZY_HOLD_RECNO");
    if (!table || !recno || !xpp::dbUseArea(true, "FOXCDX", table, "HELD", true, false)) return 2;
    if (!xpp::dbRLock(std::uint32_t(std::atoi(recno)))) return 3;
    zytest::childHolds();
    const bool letGo = zytest::childMayLetGo();
    xpp::dbCloseAll();
    return letGo ? 0 : 4;
}
