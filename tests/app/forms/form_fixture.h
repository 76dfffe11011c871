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
#include "support/gui_kit.h"
#include "support/quiet_read.h"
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
        const xpp::Value v = zytest::readQuietly("T", recno, [index] { return xpp::fieldGet(index); });
        return v.isString() ? xpp::rtrim(v.str()) : std::string();
    }
    bool deleted(std::uint32_t recno) const {
        return zytest::readQuietly("T", recno, [] { return xpp::deleted(); });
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

using xpp::test::Closing;

using xpp::test::typeInto;

// A work-area client that records the codes it is told.
class Listener : public xpp::Object, public xpp::DbClient {
  public:
    std::string className() const override { return "Listener"; }
    void notify(int, int code, const xpp::Value&) override { codes.push_back(code); }
    std::vector<int> codes;
};

}  // namespace zy::formtest
