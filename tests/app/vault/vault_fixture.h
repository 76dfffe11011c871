// A real VAULT table (FOXCDX, tags NAME and TYPE) in a fresh folder, opened shared under the alias VAULT in
// this thread with deleted records hidden, as the program keeps it; a vault browser on it; and second
// processes that hold or try locks on it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/dbe_sys.h"
#include "app/forms/veks_dialog.h"
#include "app/vault/vault_ed.h"
#include "app/vault/vault_wnd.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/events.h"
#include "platform/sys/settings.h"
#include "platform/value/text.h"
#include "support/child_process.h"
#include "support/gui_driver.h"
#include "support/quiet_read.h"
#include "support/temp_dir.h"

namespace zy::vaulttest {

using xpp::test::GuiDriver;

struct Snippet {
    std::string name, type, comment, code;
};

inline xpp::Value VaultStructure() {
    using xpp::Value;
    return Value::array({Value::array({"CODENAME", "C", 20, 0}), Value::array({"COMMENT", "C", 100, 0}),
                         Value::array({"CODETYPE", "C", 10, 0}), Value::array({"CODE", "M", 10, 0})});
}

struct VaultTable {
    zytest::TempDir dir;
    std::string path = dir.file("VAULT.dbf");
    std::string bag = dir.file("VAULT");

    explicit VaultTable(const std::vector<Snippet>& snippets) {
        static const bool engines = (zy::dbeSys(), true);
        (void)engines;
        xpp::set(xpp::SET_DELETED, xpp::Value(true));
        xpp::dbCreate(path, VaultStructure(), "FOXCDX");
        EXPECT_TRUE(xpp::dbUseArea(true, "FOXCDX", path, "VAULT", false, false));
        for (const auto& s : snippets) {
            EXPECT_TRUE(xpp::dbAppend());
            xpp::fieldPut(1, xpp::Value(s.name));
            xpp::fieldPut(2, xpp::Value(s.comment));
            xpp::fieldPut(3, xpp::Value(s.type));
            xpp::fieldPut(4, xpp::Value(s.code));
        }
        xpp::dbCommit();
        xpp::ordCreate(bag, "NAME", "UPPER(CODENAME)");
        xpp::ordCreate(bag, "TYPE", "UPPER(CODETYPE)+UPPER(CODENAME)");
        xpp::ordListClear();
        EXPECT_TRUE(xpp::dbUseArea(false, "FOXCDX", path, "VAULT", true, false));
        xpp::ordListAdd(bag);
        xpp::ordSetFocus("NAME");
        xpp::dbGoTop();
        xpp::clearAppEvents();
    }
    ~VaultTable() {
        // Held while destroyed: a window that only its parent's child list holds would go mid-destroy.
        std::vector<std::shared_ptr<VeksDialog>> live;
        for (const auto& sibling : VeksDialog::Siblings())
            if (auto d = sibling.lock()) live.push_back(d);
        for (const auto& d : live) d->destroy();
        xpp::dbCloseAll();
        xpp::clearAppEvents();
        xpp::set(xpp::SET_DELETED, xpp::Value(false));
    }

    // The fields of record `recno` as stored (trimmed), read without notifying anyone.
    Snippet record(std::uint32_t recno) const {
        return zytest::readQuietly("VAULT", recno, [] {
            return Snippet{xpp::rtrim(xpp::fieldGet(1).str()), xpp::rtrim(xpp::fieldGet(3).str()),
                           xpp::rtrim(xpp::fieldGet(2).str()), xpp::fieldGet(4).str()};
        });
    }
    bool deleted(std::uint32_t recno) const {
        return zytest::readQuietly("VAULT", recno, [] { return xpp::deleted(); });
    }
    std::uint32_t count() const {
        xpp::dbSelectArea("VAULT");
        return xpp::lastRec();
    }
    // The bytes of the table, its memo and its bag.
    std::vector<std::string> files() const;
};

// The vault browser as the opener makes it: no parent, owned by nobody here.
inline std::shared_ptr<Vault_wnd> OpenBrowser() {
    auto w = std::make_shared<Vault_wnd>();
    w->create();
    GuiDriver::settle();
    return w;
}

// The names the browse shows, top row first.
inline std::vector<std::string> ShownNames(const Vault_wnd& w) {
    std::vector<std::string> names;
    for (int r = 1; r <= w.oVaultbrowse->rowsShown(); ++r)
        names.push_back(xpp::rtrim(w.oVaultbrowse->rowTexts(r)[0]));
    return names;
}

// The number of browses of a vault browser registered with VAULT.
inline int RegisteredBrowses() {
    xpp::dbSelectArea("VAULT");
    int n = 0;
    const xpp::Value clients = xpp::dbClientList();
    for (const xpp::Value& c : *clients.arr())
        if (dynamic_cast<VeksBrowse*>(c.obj().get())) ++n;
    return n;
}

// A second process that holds the lock of record `recno` of VAULT.dbf in `dir` (0: the table's lock) until
// the object goes.
class SecondProcessLock : public zytest::ChildHolding {
  public:
    SecondProcessLock(const std::string& dir, std::uint32_t recno)
        : ChildHolding("vault_hold", dir, {"VAULT_REC=" + std::to_string(recno)}) {}
};

// Whether a second process can lock record `recno` of VAULT.dbf in `dir`.
bool SecondProcessCanLock(const std::string& dir, std::uint32_t recno);
// A second process appends a snippet named `name` to VAULT.dbf in `dir`; true when it did.
bool SecondProcessAppends(const std::string& dir, const std::string& name);
// A second process writes `text` into the COMMENT of record `recno` of VAULT.dbf in `dir`; true when it did.
bool SecondProcessComments(const std::string& dir, std::uint32_t recno, const std::string& text);

}  // namespace zy::vaulttest
