// What the workspace tests share: a catalogue folder and a work directory of the test's own, a key store of
// its own, and the main window in IDE mode on them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../shell/main_window_fixture.h"
#include "../catalogue/catalogue_fixture.h"
#include "app/common/area_scope.h"
#include "app/project/workspace/ide_mode.h"
#include "app/project/workspace/project_menus.h"
#include "app/project/workspace/scan_proj_dir.h"
#include "support/key_store_scope.h"

namespace zy::scantest {

inline const std::string kID = "         1";

class ScanTest : public ::testing::Test {
  protected:
    void SetUp() override {
        cattest::MainThreadSettings();
        std::filesystem::create_directories(catalogue);
        std::filesystem::create_directories(work);
        zy::SetCatalogueFolder(catalogue.string() + "/");
        xpp::test::GuiDriver::clearMessageBoxes();
        window = std::make_unique<shelltest::MainWindow>(work.string());
        StartIdeMode(*window->main);
        xpp::test::GuiDriver::settle();
    }
    void TearDown() override {
        window.reset();
        xpp::dbCloseAll();
        zy::SetCatalogueFolder("");
        xpp::set(xpp::SET_DELETED, xpp::Value(false));
    }

    IDEmain& Main() { return *window->main; }
    xpp::XbpMenu& Menu(int slot) { return *MenuSlot(Main(), slot); }
    // The captions of the menu in `slot` ("-" for a separator).
    std::vector<std::string> Items(int slot) {
        std::vector<std::string> captions;
        auto& menu = Menu(slot);
        for (int i = 1; i <= menu.numItems(); ++i) {
            const auto item = menu.getItem(i);
            captions.push_back(item.style == xpp::MENU_STYLE_SEPARATOR ? "-" : item.caption);
        }
        return captions;
    }

    void WriteFile(const std::string& name, const std::string& text) {
        std::ofstream(work / name, std::ios::binary) << text;
    }

    // Appends a PROJECT row (ID kID unless given) on the work directory as `workDir` ("" for the test's).
    void AddProject(const std::string& workDir = "", const std::string& lastVer = "", bool impPrg = false,
                    const std::string& id = kID) {
        xpp::dbSelectArea("PROJECT");
        ASSERT_TRUE(xpp::dbAppend());
        Put("ID", xpp::Value(id));
        Put("NAME", xpp::Value("DEMO"));
        Put("WORKDIR", xpp::Value(workDir.empty() ? work.string() : workDir));
        Put("PROGRAMMER", xpp::Value("ANN"));
        Put("LASTVER", xpp::Value(lastVer));
        Put("IMPPRGFLAG", xpp::Value(impPrg));
        xpp::dbCommit();
        xpp::dbRUnlock();
    }
    // Appends a row with ID kID and `field` = `name` to `alias`.
    void AddRow(const std::string& alias, const std::string& field, const std::string& name) {
        xpp::dbSelectArea(alias);
        ASSERT_TRUE(xpp::dbAppend());
        Put("ID", xpp::Value(kID));
        Put(field.c_str(), xpp::Value(name));
        xpp::dbCommit();
        xpp::dbRUnlock();
    }
    // Writes `values` {field, value} into SETTINGS record 1 (appended when the table is empty), committed and
    // unlocked; the current work area stays.
    static void PutSettings(const std::vector<std::pair<const char*, xpp::Value>>& values) {
        AreaScope settings("SETTINGS");
        if (xpp::lastRec() == 0) {
            ASSERT_TRUE(xpp::dbAppend());
        }
        xpp::dbGoto(1);
        ASSERT_TRUE(xpp::dbRLock(1));
        for (const auto& [field, value] : values) Put(field, value);
        xpp::dbCommit();
        xpp::dbUnlock();
    }
    static void Put(const char* field, const xpp::Value& v) { xpp::fieldPut(xpp::fieldPos(field), v); }
    static xpp::Value Get(const char* field) { return xpp::fieldGet(xpp::fieldPos(field)); }

    // The CODE rows as "FILENAME|ID", natural order.
    std::vector<std::string> CodeRows() {
        xpp::dbSelectArea("CODE");
        xpp::ordSetFocus(0);
        std::vector<std::string> rows;
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1))
            rows.push_back(xpp::rtrim(Get("FILENAME").str()) + "|" + Get("ID").str());
        return rows;
    }
    // The INCLUDES memo of the CODE row named `fileName` (as stored, trimmed).
    std::string Includes(const std::string& fileName) {
        xpp::dbSelectArea("CODE");
        xpp::ordSetFocus(0);
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip(1))
            if (xpp::rtrim(Get("FILENAME").str()) == fileName) return Get("INCLUDES").str();
        return "<no row>";
    }

    static std::string Boxes() {
        std::string texts;
        for (const auto& b : xpp::test::GuiDriver::messageBoxes()) texts += "[" + b.text + "]";
        return texts;
    }

    zytest::TempDir dir;
    std::filesystem::path catalogue = dir.path() / "catalogue";
    std::filesystem::path work = dir.path() / "work";
    zytest::KeyStoreScope keys{dir.file("registry.keys")};
    std::unique_ptr<shelltest::MainWindow> window;
};

}  // namespace zy::scantest
