#include "app/shell/vault_table.h"

#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/file_ops.h"

namespace zy {

namespace {

constexpr const char* kTable = "VAULT";
constexpr const char* kTableFile = "VAULT.dbf";
constexpr const char* kAlias = "VAULT";

xpp::Value VaultStructure() {
    using xpp::Value;
    return Value::array({Value::array({"CODENAME", "C", 20, 0}), Value::array({"COMMENT", "C", 100, 0}),
                         Value::array({"CODETYPE", "C", 10, 0}), Value::array({"CODE", "M", 10, 0})});
}

// Reopens the table in the current area under the same alias.
bool Reopen(bool shared) {
    return xpp::dbUseArea(false, "", kTable, kAlias, shared, false);
}

}  // namespace

bool OpenVault() {
    if (xpp::select(kAlias) != 0) return true;
    if (!xpp::file(kTableFile)) {
        xpp::dbCreate(kTableFile, VaultStructure());
        if (!xpp::file(kTableFile)) return false;
    }
    if (!xpp::dbUseArea(true, "", kTable, kAlias, true, false)) return false;
    if (!xpp::file(std::string(kTable) + xpp::ordBagExt())) {
        // The tags are built with the table held alone; a refused exclusive or shared reopen leaves the area
        // empty, and the vault counts as not opened.
        if (!Reopen(false)) {
            xpp::dbCloseArea();
            return false;
        }
        xpp::ordCreate(kTable, "NAME", "UPPER(CODENAME)");
        xpp::ordCreate(kTable, "TYPE", "UPPER(CODETYPE)+UPPER(CODENAME)");
        xpp::ordListClear();
        if (!Reopen(true)) {
            xpp::dbCloseArea();
            return false;
        }
    }
    xpp::ordListAdd(kTable);
    return true;
}

}  // namespace zy
