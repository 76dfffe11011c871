// A table window (XbpBrowseDialog) with a browse over a real DBFNTX table of twelve records: a frozen
// record-number column, then editable columns for NAME (C 10), AMT (N 8 2), DAT (D 8) and OK (L 1). The
// browse's key handler hands the keys it does not use to the current editable column, as the table editor's
// does (none in column 1, none in a read-only window).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/common/field_link.h"
#include "app/forms/veks_browse.h"
#include "app/getfields/xbp_get_column.h"
#include "app/getfields/xbp_mle_column.h"
#include "app/getfields/xbp_spinbutton_column.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/keys.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_mdi.h"
#include "platform/sys/events.h"
#include "platform/sys/settings.h"
#include "platform/value/date.h"
#include "support/gui_driver.h"
#include "support/key_presses.h"
#include "support/temp_dir.h"
#include "tests/app/common/table_fixture.h"

namespace zy::coltest {

using xpp::Value;
using xpp::test::GuiDriver;

inline constexpr int kRecords = 12;

// Record 1: two short lines; record 2: a first line of 60 characters; record 3: empty.
inline std::string memoOf(int recno) {
    if (recno == 1) return "Short one\r\nSecond line";
    if (recno == 2) return "Alpha beta gamma delta epsilon zeta eta theta iota kappa lam";
    if (recno == 3) return "";
    return "Memo " + std::to_string(recno);
}

inline std::string nameOf(int recno) {
    return "Name" + std::to_string(recno);
}

struct TableWindow {
    zytest::TempDir dir;
    zytest::AreasClosed closed;
    std::string file = dir.file("T.dbf");
    std::shared_ptr<xpp::XbpDialog> host;  // a main window whose table area holds the table window
    std::shared_ptr<xpp::XbpMdiArea> mdi;
    std::shared_ptr<XbpBrowseDialog> win;
    std::shared_ptr<VeksBrowse> browse;
    std::vector<std::shared_ptr<XbpGetColumn>> cols;  // NAME, AMT, DAT, OK: browse columns 2 to 5
    int closeRequests = 0;

    std::shared_ptr<XbpMleColumn> memo;         // NOTE, browse column 6, with `more`
    std::shared_ptr<XbpSpinbuttonColumn> spin;  // QTY, browse column 7, with `more`

    // `more`: also the memo column NOTE and the whole-number column QTY after OK. QTY of record 5 is -5.
    explicit TableWindow(bool readOnly = false, bool more = false) {
        xpp::resetSettings();
        xpp::set(xpp::SET_CENTURY, Value(true));
        xpp::set(xpp::SET_INSERT, Value(false));
        xpp::clearAppEvents();
        std::vector<std::vector<Value>> recs;
        for (int i = 1; i <= kRecords; ++i)
            recs.push_back({Value(nameOf(i)), Value(i * 1.5), Value(xpp::makeDate(2024, 1, i)),
                            Value(i % 2 == 0), Value(memoOf(i)), Value(i == 5 ? -5 : i)});
        zytest::makeTable(file,
                          {{"NAME", "C", 10, 0},
                           {"AMT", "N", 8, 2},
                           {"DAT", "D", 8, 0},
                           {"OK", "L", 1, 0},
                           {"NOTE", "M", 10, 0},
                           {"QTY", "N", 5, 0}},
                          recs);
        EXPECT_TRUE(xpp::dbUseArea(true, "DBFNTX", file, "T", true, false));

        host = std::make_shared<xpp::XbpDialog>(xpp::XbpPartRef{}, xpp::XbpPartRef{}, xpp::Point{60, 60},
                                                xpp::Size{more ? 1000 : 600, 360});
        host->create();
        const xpp::Size hostArea = host->drawingArea()->currentSize();
        mdi = std::make_shared<xpp::XbpMdiArea>(host->drawingArea(), xpp::XbpPartRef{}, xpp::Point{0, 0},
                                                hostArea);
        mdi->create();
        win = std::make_shared<XbpBrowseDialog>(mdi, mdi, xpp::Point{0, 0}, "T.DBF",
                                                xpp::Size{more ? 960 : 560, 300});
        host->close = [this](const Value&, const Value&, xpp::XbpPartHandler&) { ++closeRequests; };
        win->create();
        win->read_only = readOnly;
        win->show();
        xpp::setAppWindow(host);
        const xpp::Size area = win->drawingArea()->currentSize();
        browse = std::make_shared<VeksBrowse>(win->drawingArea(), xpp::XbpPartRef{}, xpp::Point{0, 0}, area);
        browse->create();
        auto recCol =
            std::make_shared<xpp::XbpColumn>(browse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{},
                                             xpp::PresParams{{xpp::PP_COL_HA_CAPTION, std::string("Rec#")}});
        recCol->dataLink = xpp::makeBlock([](std::span<const Value>) { return Value(double(xpp::recNo())); });
        browse->addColumn(recCol);
        add("NAME", "NAME (C10)", 10, "");
        add("AMT", "AMT (N8.2)", 0, "99999999.99");
        add("DAT", "DAT (D8)", 8, "");
        add("OK", "OK (L1)", 1, "");
        if (more) {
            memo = std::make_shared<XbpMleColumn>(
                browse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{},
                xpp::PresParams{{xpp::PP_COL_HA_CAPTION, std::string("NOTE (M10)")}});
            memo->dataLink = EditBlock("T->NOTE");
            memo->bufferLength = 50;
            memo->cargo = Value("NOTE");
            browse->addColumn(memo);
            spin = std::make_shared<XbpSpinbuttonColumn>(
                browse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{},
                xpp::PresParams{{xpp::PP_COL_HA_CAPTION, std::string("QTY (N5)")}});
            spin->dataLink = EditBlock("T->QTY");
            spin->cargo = Value("QTY");
            browse->addColumn(spin);
        }
        browse->setLeftFrozen(1);
        browse->keyboard = [this](const Value& mp1, const Value&, xpp::XbpPartHandler&) {
            if (win->read_only || browse->colPos() == 1) return;
            if (auto c = std::dynamic_pointer_cast<XbpGetColumn>(browse->getColumn(browse->colPos())))
                c->keyBoard(int(mp1.num()));
        };
        browse->forceStable();
        browse->setColPos(2);
        browse->forceStable();
        EXPECT_TRUE(GuiDriver::focus(*browse));
        GuiDriver::settle();
    }
    ~TableWindow() {
        xpp::setAppWindow(nullptr);
        host->destroy();
        xpp::resetSettings();
    }

    std::shared_ptr<XbpGetColumn> add(const std::string& field, const std::string& heading, int len,
                                      const std::string& picture) {
        auto c = std::make_shared<XbpGetColumn>(browse, xpp::XbpPartRef{}, xpp::Point{}, xpp::Size{},
                                                xpp::PresParams{{xpp::PP_COL_HA_CAPTION, heading}});
        c->dataLink = EditBlock("T->" + field);
        if (len > 0) c->bufferLength = len;
        c->picture = picture;
        c->cargo = Value(field);
        browse->addColumn(c);
        cols.push_back(c);
        return c;
    }
    // Column n of the browse (2 = NAME ... 5 = OK).
    std::shared_ptr<XbpGetColumn> col(int n) const { return cols[n - 2]; }

    void keys(const std::vector<int>& codes) { xpp::test::PressKeys(codes); }
    void type(const std::string& text) { xpp::test::TypeText(text); }
    // The editor of column n is shown, exactly over the cursor's cell, and has the focus.
    bool editingAt(int n) const {
        auto c = col(n);
        auto e = c->editor();
        if (!c->active() || !e || !e->isVisible() || browse->colPos() != n) return false;
        const Value r = c->dataArea()->cellRect(browse->rowPos());
        const auto& a = *r.arr();
        const xpp::Point p = e->currentPos();
        const xpp::Size s = e->currentSize();
        return p.x == int(a[0].num()) && p.y == int(a[1].num()) && s.width == int(a[2].num() - a[0].num()) &&
               s.height == int(a[3].num() - a[1].num()) && e->hasInputFocus();
    }
    // Field `field` of record `recno` as a second work area reads it from the file.
    Value onDisk(std::uint32_t recno, const std::string& field) const {
        const int previous = xpp::select();
        xpp::dbSelectArea(0);
        EXPECT_TRUE(xpp::dbUseArea(false, "DBFNTX", file, "DISK", true, true));
        xpp::dbGoto(recno);
        Value v = xpp::fieldGet(xpp::fieldPos(field));
        xpp::dbCloseArea();
        xpp::dbSelectArea(previous);
        return v;
    }
    // The record the work area T stands on.
    std::uint32_t recno() const {
        const int previous = xpp::select();
        xpp::dbSelectArea("T");
        const auto r = xpp::recNo();
        xpp::dbSelectArea(previous);
        return r;
    }
};

}  // namespace zy::coltest
