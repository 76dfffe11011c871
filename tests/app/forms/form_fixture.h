// A real table in a fresh folder, opened shared under the alias "T", and a bound form on it with entry
// fields for its NAME and QTY fields; another thread that holds locks on the same table.
#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/forms/veks_dialog.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/xbp_sle.h"
#include "platform/macro/compile.h"
#include "platform/sys/events.h"
#include "platform/sys/signal.h"
#include "platform/sys/thread.h"
#include "platform/value/text.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"

namespace zy::formtest {

using zytest::TempDir;

// T.DBF with NAME C10, QTY N8.2, BORN D, OK L and the given names (QTY = record number).
struct Table {
    TempDir dir;
    std::string path = dir.file("T.DBF");
    explicit Table(const std::vector<std::string>& names) {
        xpp::dbCreate(
            path,
            xpp::Value::array({xpp::Value::array({"NAME", "C", 10, 0}), xpp::Value::array({"QTY", "N", 8, 2}),
                               xpp::Value::array({"BORN", "D", 8, 0}), xpp::Value::array({"OK", "L", 1, 0})}),
            "DBFNTX");
        EXPECT_TRUE(xpp::dbUseArea(true, "DBFNTX", path, "T", true, false));
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_TRUE(xpp::dbAppend());
            xpp::fieldPut(1, names[i]);
            xpp::fieldPut(2, double(i + 1));
        }
        xpp::dbCommit();
        xpp::dbUnlock();
        if (!names.empty()) xpp::dbGoTop();
        xpp::clearAppEvents();
    }
    ~Table() { xpp::dbCloseAll(); }

    // NAME of record `recno`, read without notifying anyone; the pointer is put back.
    std::string name(std::uint32_t recno) const { return field(recno, 1); }
    std::string field(std::uint32_t recno, int index) const {
        xpp::dbSelectArea("T");
        const std::uint32_t keep = xpp::recNo();
        xpp::dbSuspendNotifications();
        xpp::dbGoto(recno);
        const xpp::Value v = xpp::fieldGet(index);
        xpp::dbGoto(keep);
        xpp::dbResumeNotifications();
        return v.isString() ? xpp::rtrim(v.str()) : std::string();
    }
    bool deleted(std::uint32_t recno) const {
        xpp::dbSelectArea("T");
        const std::uint32_t keep = xpp::recNo();
        xpp::dbSuspendNotifications();
        xpp::dbGoto(recno);
        const bool d = xpp::deleted();
        xpp::dbGoto(keep);
        xpp::dbResumeNotifications();
        return d;
    }
};

inline xpp::Value Link(const std::string& field) {
    return xpp::Value(xpp::compile("{|x| IIf(x==NIL, T->" + field + ", T->" + field + " := x)}"));
}

// A bound form with an entry field on NAME (and, with `withQty`, one on QTY showing STR(QTY, 8, 2)).
class Form : public VeksDialog {
  public:
    Form() : VeksDialog({}, {}, {50, 50}, {320, 200}) {
        title = "Form";
        DbArea = "T";
    }
    std::shared_ptr<xpp::XbpSle> name, qty;
    bool withQty = false;

  protected:
    void createLayout() override {
        name = addField<xpp::XbpSle>({10, 120}, {200, 22}, Link("NAME"),
                                     [](xpp::XbpSle& s) { s.bufferLength = 10; });
        if (withQty)
            qty = addField<xpp::XbpSle>(
                {10, 80}, {200, 22},
                xpp::Value(xpp::compile("{|x| IIf(x==NIL, STR(T->QTY, 8, 2), T->QTY := VAL(x))}")));
    }
};

// Makes and creates a form; `configure` runs before create.
template <class F = Form, class C>
std::shared_ptr<F> OpenForm(C&& configure) {
    auto f = std::make_shared<F>();
    configure(*f);
    f->create();
    xpp::test::GuiDriver::settle();
    return f;
}
template <class F = Form>
std::shared_ptr<F> OpenForm() {
    return OpenForm<F>([](F&) {});
}

// Destroys a form when the test ends.
struct Closing {
    std::shared_ptr<VeksDialog> form;
    ~Closing() {
        if (form) form->destroy();
    }
};

// Another thread of the program holding a record lock (or the file lock) on the table until released.
class LockHolder {
  public:
    LockHolder(const std::string& file, std::uint32_t recno, bool fileLock = false) {
        thread_ = std::make_shared<xpp::Thread>();
        thread_->start([this, file, recno, fileLock] {
            bool ok = xpp::dbUseArea(true, "DBFNTX", file, "HOLDER", true, false);
            if (ok) ok = fileLock ? xpp::fLock() : xpp::dbRLock(recno);
            locked_ = ok;
            holding_.signal();
            release_.wait(6000);
            xpp::dbCloseAll();
        });
        holding_.wait(6000);
    }
    ~LockHolder() {
        release_.signal();
        thread_->synchronize(6000);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool locked() const { return locked_; }

  private:
    std::shared_ptr<xpp::Thread> thread_;
    xpp::Signal holding_, release_;
    std::atomic<bool> locked_{false};
};

// Whether another thread can lock record `recno` of `file` now (it lets go at once).
inline bool OthersCanLock(const std::string& file, std::uint32_t recno) {
    std::atomic<bool> ok{false};
    auto t = std::make_shared<xpp::Thread>();
    t->start([&] {
        if (xpp::dbUseArea(true, "DBFNTX", file, "PROBE", true, false)) ok = xpp::dbRLock(recno);
        xpp::dbCloseAll();
    });
    t->synchronize(6000);
    return ok;
}

// Replaces the text of an entry field by typing, as a user would.
inline void TypeInto(xpp::XbpSle& field, const std::string& text) {
    using xpp::test::GuiDriver;
    ASSERT_TRUE(GuiDriver::focus(field));
    field.setMarked({1, int(field.editBuffer().size()) + 1});
    ASSERT_TRUE(GuiDriver::typeText(text));
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return xpp::rtrim(field.editBuffer()) == text; }));
}

// A work-area client that records the codes it is told.
class Listener : public xpp::Object, public xpp::DbClient {
  public:
    std::string className() const override { return "Listener"; }
    void notify(int, int code, const xpp::Value&) override { codes.push_back(code); }
    std::vector<int> codes;
};

}  // namespace zy::formtest
