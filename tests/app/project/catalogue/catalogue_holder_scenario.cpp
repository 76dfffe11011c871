// The scenario another process runs to hold a catalogue table (catalogue_fixture.h, HoldEnv).
#include <cstdlib>
#include <string>

#include "catalogue_fixture.h"

namespace {

// An unset variable gives an empty text, since a string must not be built from null.
std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

}  // namespace

// The exit code tells what failed: 2 the open, 3 the record lock, 4 the release. The tests expect
// 0.
ZY_CHILD_SCENARIO(catalogue_hold) {
    zy::cattest::MainThreadSettings();
    const std::string mode = Env("ZY_HOLD_MODE");
    if (!xpp::dbUseArea(true, "FOXCDX", Env("ZY_HOLD_TABLE"), "HELD", mode != "exclusive", false)) return 2;
    if (mode == "record" && !xpp::dbRLock(std::uint32_t(std::atoi(Env("ZY_HOLD_RECNO").c_str())))) return 3;
    zytest::childHolds();
    const bool letGo = zytest::childMayLetGo();
    xpp::dbCloseAll();
    return letGo ? 0 : 4;
}
