// What the catalogue's tests share: a fresh catalogue folder per test with the main thread's settings (FOXCDX
// as the default engine, deleted records hidden), readers of a table file's structure and tags, and the
// holders run in another process.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/common/dbe_sys.h"
#include "app/forms/veks_dialog.h"
#include "app/project/catalogue/catalogue_folder.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/engine_registry.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/sys/settings.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/text.h"
#include "support/child_process.h"
#include "support/gui_driver.h"
#include "support/temp_dir.h"

namespace zy::cattest {

// A field's value as text: ".T."/".F." for a logical, DTOS for a date, the text itself (untrimmed) otherwise.
inline std::string FieldText(const xpp::Value& v) {
    return v.isLogical() ? (v.log() ? ".T." : ".F.") : v.isDate() ? xpp::dtos(v.date()) : v.str();
}

// The settings the main thread runs the catalogue with.
inline void MainThreadSettings() {
    static const bool engines = (zy::dbeSys(), true);
    (void)engines;
    xpp::dbeSetDefault("FOXCDX");
    xpp::set(xpp::SET_DELETED, xpp::Value(true));
    // Dates as the catalogue's windows show them: two-digit years.
    xpp::set(xpp::SET_CENTURY, xpp::Value(false));
    xpp::set(xpp::SET_DATEFORMAT, xpp::Value("mm/dd/yy"));
}

class CatalogueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MainThreadSettings();
        zy::SetCatalogueFolder(dir.str());
        xpp::test::GuiDriver::clearMessageBoxes();
    }
    void TearDown() override {
        if (owner) {
            owner->destroy();
            xpp::test::GuiDriver::settle();
        }
        xpp::dbCloseAll();
        zy::SetCatalogueFolder("");
        xpp::set(xpp::SET_DELETED, xpp::Value(false));
    }

    // Makes the main window that owns the windows a test opens, shown unless `shown` is false; it is
    // destroyed when the test ends.
    void MakeOwner(bool shown = true) {
        owner = std::make_shared<zy::VeksDialog>(
            zy::WindowSpec{"Owner", {20, 20}, {300, 80}, zy::WindowStyle::Main});
        owner->create();
        if (shown) owner->show();
    }
    static void Put(const char* field, const xpp::Value& v) { xpp::fieldPut(xpp::fieldPos(field), v); }

    // The names of the files in `folder` (the test's folder when empty), sorted, less those through which a
    // holding process talks with the test.
    std::vector<std::string> Files(const std::filesystem::path& folder = {}) const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(folder.empty() ? dir.path() : folder)) {
            const std::string name = e.path().filename().string();
            if (name != "child.out" && name != "child.err" && name != "held" && name != "release")
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Opens `table` of the folder in a new area under `alias` (shared), for a look from outside the program.
    void Use(const std::string& table, const std::string& alias = "PEEK") {
        ASSERT_TRUE(xpp::dbUseArea(true, "FOXCDX", dir.file(table + ".dbf"), alias, true, false));
    }

    // The structure of the current area: "NAME TYPE LEN" per field.
    static std::vector<std::string> Structure() {
        std::vector<std::string> rows;
        const xpp::Value structure = xpp::dbStruct();
        for (const auto& row : *structure.arr()) {
            const auto& r = *row.arr();
            rows.push_back(r[0].str() + " " + r[1].str() + " " + xpp::ntrim(r[2]));
        }
        return rows;
    }

    // The orders of the current area: "TAG:key" each.
    static std::vector<std::string> Orders() {
        std::vector<std::string> tags;
        for (int n = 1; n <= xpp::ordCount(); ++n) tags.push_back(xpp::ordName(n) + ":" + xpp::ordKey(n));
        return tags;
    }

    // The trimmed values of field `field` of the current area in the order `tag` ("" natural), visible
    // records only.
    static std::vector<std::string> Walk(const std::string& tag, const std::string& field) {
        if (tag.empty())
            xpp::ordSetFocus(0);
        else
            xpp::ordSetFocus(tag);
        std::vector<std::string> values;
        const int pos = xpp::fieldPos(field);
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1))
            values.push_back(xpp::rtrim(xpp::fieldGet(pos).str()));
        return values;
    }

    // Record `recno` of `table` as stored, read through a fresh open: "FIELD=value;" for every field.
    std::string StoredRecord(const std::string& table, int recno) {
        Use(table, "STORED");
        xpp::dbGoto(recno);
        std::string out;
        for (int n = 1; n <= xpp::fCount(); ++n)
            out += xpp::fieldName(n) + "=" + FieldText(xpp::fieldGet(n)) + ";";
        xpp::dbCloseArea();
        return out;
    }

    static std::string Boxes() {
        std::string texts;
        for (const auto& b : xpp::test::GuiDriver::messageBoxes()) texts += "[" + b.text + "]";
        return texts;
    }

    zytest::TempDir dir;
    std::shared_ptr<zy::VeksDialog> owner;  // see MakeOwner
};

// The frame every catalogue record window has: fixed border, no task-list entry and no maximise button, and
// it moves with its owner.
inline void ExpectFixedToolWindow(const xpp::XbpDialog& w) {
    EXPECT_FALSE(w.taskList);
    EXPECT_FALSE(w.maxButton);
    EXPECT_TRUE(w.moveWithOwner);
    EXPECT_EQ(w.border, xpp::DLG_BORDER_FIXED);
}

// A second process that holds `table` (a file name in the folder) until released: "exclusive" opens it
// alone, "shared" opens it shared, "record" also locks record `recno`.
inline std::vector<std::string> HoldEnv(const std::string& table, const std::string& mode, int recno = 1) {
    return {"ZY_HOLD_TABLE=" + table, "ZY_HOLD_MODE=" + mode, "ZY_HOLD_RECNO=" + std::to_string(recno)};
}

}  // namespace zy::cattest
