// The files window of a dictionary over a folder of real tables, opened in an editor thread, with the means
// to press its buttons, answer their questions and read what lands in the dictionary tables.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "app/tableeditor/dictionary/scan_for_files.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "support/temp_dir.h"
#include "tests/app/tableeditor/dictionary/dictionary_window_fixture.h"

namespace zytest {

struct TableField {
    const char* name;
    const char* type;
    int len, dec;
};

// Creates table `file` (a full path) through `engine` with `fields`; leaves no area open.
inline void MakeTable(const std::string& file, const std::vector<TableField>& fields,
                      const std::string& engine = "DBFCDX") {
    xpp::Array rows;
    for (const auto& f : fields)
        rows.push_back(xpp::Value::array({xpp::Value(std::string(f.name)), xpp::Value(std::string(f.type)),
                                          xpp::Value(f.len), xpp::Value(f.dec)}));
    xpp::dbCreate(file, xpp::Value::array(rows), engine);
}

struct TableOrder {
    const char* tag;
    const char* key;
    const char* forCond;
    bool descend, unique;
};

// Adds `orders` to the table's own index file (named like the table) through `engine`.
inline void MakeOrders(const std::string& file, const std::string& bag, const std::vector<TableOrder>& orders,
                       const std::string& engine = "DBFCDX") {
    xpp::dbUseArea(true, engine, file, "MAKEORD", false, false);
    for (const auto& o : orders) {
        xpp::ordCondSet(o.forCond, o.descend);
        xpp::ordCreate(bag, o.tag, o.key, xpp::Value(), o.unique);
    }
    xpp::dbCloseArea();
}

class DictionaryScanTest : public DictionaryFilesWindowTest {
  protected:
    void SetUp() override {
        DictionaryWindowTest::SetUp();
        tables = tablesDir.path().string() + "/";
    }

    // Dictionary "A" (another one, with rows of its own) and "S" over the tables folder through `engine`.
    void makeScanDictionary(const std::string& engine, const std::string& directory) {
        CreateDictionaryTables(folder);
        AddDictRows(folder, "Dictionary",
                    {{C("A"), C("Other"), C("/elsewhere/"), C("DBFCDX"), N(1)},
                     {C("S"), C("Scanned"), xpp::Value(directory), xpp::Value(engine), N(1)}});
        AddDictRows(folder, "Files", {{C("A"), C("KEEP.DBF")}, {C("S"), C("OLD.DBF")}});
        AddDictRows(folder, "Structure",
                    {{C("A"), C("KEEP.DBF"), C("K"), C("C"), N(1), N(0)},
                     {C("S"), C("OLD.DBF"), C("GONE"), C("C"), N(3), N(0)}});
        AddDictRows(folder, "Indexes",
                    {{C("A"), C("KEEP.DBF"), C("KEEP.CDX"), C("K"), C("K"), false, false, C("")},
                     {C("S"), C("OLD.DBF"), C("OLD.CDX"), C("GONE"), C("GONE"), false, false, C("")}});
    }

    // Presses `button` of the files window with the message boxes it opens answered in order.
    void press(const std::string& button, const std::vector<std::string>& answers) {
        for (const auto& a : answers) xpp::test::GuiDriver::answerNextMessageBox(a);
        auto b = named<xpp::XbpPushButton>(*files, button);
        ASSERT_TRUE(b && xpp::test::GuiDriver::click(*b));
    }
    // The texts of the message boxes shown so far.
    static std::vector<std::string> boxTexts() {
        std::vector<std::string> out;
        for (const auto& box : xpp::test::GuiDriver::messageBoxes()) out.push_back(box.text);
        return out;
    }
    // Index rows of `id`'s file on disk: INDEX_NAME, TAG_NAME, INDEX_KEY, DESCEND, UNIQUE, FOR_COND.
    std::vector<std::vector<std::string>> indexesOf(const std::string& id, const std::string& file) {
        std::vector<std::vector<std::string>> out;
        for (auto& r : diskOf("Indexes", id))
            if (r[1] == file) out.push_back({r[2], r[3], r[4], r[5], r[6], r[7]});
        return out;
    }
    std::vector<std::string> filesOf(const std::string& id) {
        std::vector<std::string> out;
        for (auto& r : diskOf("Files", id)) out.push_back(r[1]);
        return out;
    }
    std::string fileCount(const std::string& id) {
        for (auto& r : disk("Dictionary"))
            if (r[0] == id) return r[4];
        return "?";
    }

    TempDir tablesDir;
    std::string tables;
};

}  // namespace zytest
