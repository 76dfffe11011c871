#include "vault_fixture.h"

#include "support/file_bytes.h"

#include <cstdlib>
#include <fstream>

namespace zy::vaulttest {

namespace {

int EnvNumber(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : 0;
}

// Opens VAULT.dbf of the current folder shared with its bag, as another copy of the program does.
bool OpenShared() {
    zy::dbeSys();
    if (!xpp::dbUseArea(true, "FOXCDX", "VAULT.dbf", "VAULT", true, false)) return false;
    xpp::ordListAdd("VAULT");
    return true;
}

}  // namespace

// Holds the lock of record VAULT_REC (0: the table's lock), says so in "held", lets go once "release"
// exists.
ZY_CHILD_SCENARIO(vault_hold) {
    if (!OpenShared()) return 2;
    const int recno = EnvNumber("VAULT_REC");
    if (!(recno == 0 ? xpp::fLock() : xpp::dbRLock(std::uint32_t(recno)))) return 3;
    zytest::childHolds();
    if (!zytest::childMayLetGo()) return 4;
    xpp::dbCloseAll();
    return 0;
}

// 0 when record VAULT_REC could be locked.
ZY_CHILD_SCENARIO(vault_trylock) {
    if (!OpenShared()) return 2;
    return xpp::dbRLock(std::uint32_t(EnvNumber("VAULT_REC"))) ? 0 : 1;
}

// Appends a snippet named VAULT_NAME.
ZY_CHILD_SCENARIO(vault_append) {
    if (!OpenShared()) return 2;
    if (!xpp::dbAppend()) return 1;
    const char* name = std::getenv("VAULT_NAME");
    xpp::fieldPut(1, xpp::Value(std::string(name ? name : "")));
    xpp::fieldPut(3, xpp::Value(std::string("TXT")));
    xpp::dbCommit();
    xpp::dbUnlock();
    xpp::dbCloseAll();
    return 0;
}

// Writes VAULT_TEXT into the COMMENT of record VAULT_REC under its lock.
ZY_CHILD_SCENARIO(vault_comment) {
    if (!OpenShared()) return 2;
    xpp::dbGoto(std::uint32_t(EnvNumber("VAULT_REC")));
    if (!xpp::dbRLock()) return 1;
    const char* text = std::getenv("VAULT_TEXT");
    xpp::fieldPut(2, xpp::Value(std::string(text ? text : "")));
    xpp::dbCommit();
    xpp::dbUnlock();
    xpp::dbCloseAll();
    return 0;
}

std::vector<std::string> VaultTable::files() const {
    return {zytest::readBytes(path), zytest::readBytes(dir.file("VAULT.fpt")),
            zytest::readBytes(dir.file("VAULT.cdx"))};
}

bool SecondProcessCanLock(const std::string& dir, std::uint32_t recno) {
    return zytest::runChild("vault_trylock", dir, {"VAULT_REC=" + std::to_string(recno)}) == 0;
}

bool SecondProcessAppends(const std::string& dir, const std::string& name) {
    return zytest::runChild("vault_append", dir, {"VAULT_NAME=" + name}) == 0;
}

bool SecondProcessComments(const std::string& dir, std::uint32_t recno, const std::string& text) {
    return zytest::runChild("vault_comment", dir,
                            {"VAULT_REC=" + std::to_string(recno), "VAULT_TEXT=" + text}) == 0;
}

}  // namespace zy::vaulttest
