#include "app/shell/vault_table.h"

#include <vector>

#include "app/common/damaged_file.h"
#include "app/common/refused_file.h"
#include "app/common/table_damage.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/error.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/hold_errors.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace zy {

namespace {

constexpr const char* kTable = "VAULT";
constexpr const char* kTableFile = "VAULT.dbf";
constexpr const char* kMemoFile = "VAULT.fpt";
constexpr const char* kAlias = "VAULT";

xpp::Value VaultStructure() {
    using xpp::Value;
    return Value::array({Value::array({"CODENAME", "C", 20, 0}), Value::array({"COMMENT", "C", 100, 0}),
                         Value::array({"CODETYPE", "C", 10, 0}), Value::array({"CODE", "M", 10, 0})});
}

std::string BagFile() {
    return std::string(kTable) + xpp::ordBagExt();
}

// The files this open makes, taken away again unless the open gets through: a failed write leaves no empty
// or cut vault file behind. It outlives the area, which is closed before, so that the engine lets go of them.
class MadeFiles {
  public:
    MadeFiles() = default;
    ~MadeFiles() {
        if (kept_) return;
        for (const auto& name : names_)
            if (xpp::file(name)) xpp::fErase(name);
    }
    MadeFiles(const MadeFiles&) = delete;
    MadeFiles& operator=(const MadeFiles&) = delete;

    void add(const std::string& name) { names_.push_back(name); }
    void keep() { kept_ = true; }

  private:
    std::vector<std::string> names_;
    bool kept_ = false;
};

// Reopens the table in the current area under the same alias.
bool Reopen(bool shared) {
    return xpp::dbUseArea(false, "", kTable, kAlias, shared, false);
}

// The steps of OpenVault; run-time errors go to the handler in place. The files it makes are added to `made`;
// every false answer leaves the area closed.
bool OpenOrCreate(MadeFiles& made) {
    if (!xpp::file(kTableFile)) {
        made.add(kTableFile);
        made.add(kMemoFile);
        xpp::dbCreate(kTableFile, VaultStructure());
        if (!xpp::file(kTableFile)) return false;
    }
    if (!xpp::dbUseArea(true, "", kTable, kAlias, true, false)) return false;
    if (!xpp::file(BagFile())) {
        // The tags are built with the table held alone; a refused exclusive or shared reopen leaves the area
        // empty, and the vault counts as not opened.
        if (!Reopen(false)) {
            xpp::dbCloseArea();
            return false;
        }
        made.add(BagFile());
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

std::string Folder() {
    return xpp::currentDirectory();
}

// What keeps the vault's files from being opened or made before the engine is asked, in words: the table
// missing while its memo or index file is there (a new table would be made over a file the program did not
// make), or a table cut short or zeroed. "" when nothing does.
std::string FilesUnfit() {
    if (!xpp::file(kTableFile)) {
        std::vector<std::string> left;
        for (const std::string& name : {std::string(kMemoFile), BagFile()})
            if (xpp::file(name)) left.push_back(xpp::baseName(xpp::resolvePath(name)));
        if (left.empty()) return {};
        const std::string names = left.size() == 1 ? left[0] : left[0] + " and " + left[1];
        return Folder() + kTableFile + " is missing, but " + names + (left.size() == 1 ? " is" : " are") +
               " still there, so no new vault is made over " + (left.size() == 1 ? "it" : "them") +
               ".\nRestore " + kTableFile + " from a backup, or move " + names + " out of " + Folder() +
               ": the program then makes an empty vault.";
    }
    const std::string table = FullFilePath(xpp::resolvePath(kTableFile));
    if (const std::string damage = TableFileDamage(table); !damage.empty())
        return table + " is damaged: " + damage + "\nRestore " + table +
               " from a backup, or move the vault's files out of " + Folder() +
               ": the program then makes an empty vault.";
    return {};
}

// The error `e` met on the way, in words: the file, its folder and what to do.
std::string ErrorText(const xpp::Error& e) {
    const std::string path = e.fileName.empty() ? std::string() : FullFilePath(e.fileName);
    const std::string ext = xpp::upper(xpp::extOf(path));
    if (IsDamage(e) && !path.empty()) {
        std::string text = path + " is damaged: " + e.description + "\n";
        if (ext == xpp::upper(xpp::ordBagExt()))
            return text + "Delete " + path +
                   ": the program makes the vault's index again from its table when it opens the vault next.";
        return text + "Restore " + path + " from a backup.";
    }
    if ((ext == ".FPT" || ext == ".DBT") && e.osCode == 2)
        return "the vault's memo file " + path +
               " is missing.\nRestore it from a backup: without it the vault's "
               "texts cannot be read.";
    return RefusedFileText(e);
}

}  // namespace

VaultOpen OpenVault() {
    if (xpp::select(kAlias) != 0) return {true, {}};
    if (std::string unfit = FilesUnfit(); !unfit.empty()) return {false, std::move(unfit)};
    MadeFiles made;
    try {
        const xpp::HoldErrors recover;
        const bool opened = OpenOrCreate(made);
        if (opened) made.keep();
        return {opened, {}};
    } catch (const xpp::BreakException& b) {
        const auto e = b.value().as<xpp::Error>();
        if (!e) throw;
        if (xpp::select(kAlias) != 0) {
            xpp::dbSelectArea(kAlias);
            xpp::dbCloseArea();
        }
        return {false, ErrorText(*e)};
    }
}

std::string VaultRefusedText(const std::string& why) {
    return "Could not open VAULT.DBF: " + why +
           "\nThe program goes on without the vault; Vault > Vault opens it once it can be opened.";
}

}  // namespace zy
