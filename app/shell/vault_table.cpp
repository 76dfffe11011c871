#include "app/shell/vault_table.h"

#include "app/common/damaged_file.h"
#include "app/common/refused_file.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/error.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/hold_errors.h"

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

// The steps of OpenVault; run-time errors go to the handler in place.
bool OpenOrCreate() {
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

}  // namespace

VaultOpen OpenVault() {
    if (xpp::select(kAlias) != 0) return {true, {}};
    try {
        const xpp::HoldErrors recover;
        return {OpenOrCreate(), {}};
    } catch (const xpp::BreakException& b) {
        const auto e = b.value().as<xpp::Error>();
        if (!e) throw;
        if (xpp::select(kAlias) != 0) {
            xpp::dbSelectArea(kAlias);
            xpp::dbCloseArea();
        }
        return {false, IsDamage(*e) && !e->fileName.empty() ? DamagedFileText(*e) : RefusedFileText(*e)};
    }
}

}  // namespace zy
