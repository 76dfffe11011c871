// An import into a table whose orders are open keeps every order in step with the table, also when the run
// stops on a later record: each record appended before the stop is in every order, after the editor closed.
#include <algorithm>
#include <tuple>

#include "platform/dbe/order_functions.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/text.h"
#include "support/area_walk.h"
#include "tests/app/tableeditor/tools/tool_dialog_fixture.h"

using xpp::test::GuiDriver;

namespace {

struct Engine {
    const char* name;
    bool cdx;  // the orders are tags of the table's own CDX; else two NTX files
};

// A record as the orders see it.
struct Row {
    std::string name, born;
    std::uint32_t recno;
};

class ImportOrdersTest : public zytest::ToolDialogTest {
  protected:
    // ORDN.DBF (NAME C 10, BORN D, CODE N 3) with four records, and its orders by name and by date.
    std::string makeTarget(const Engine& e) {
        const std::string file = data.file("ORDN.DBF");
        xpp::dbCreate(file,
                      xpp::Value::array({row("NAME", "C", 10), row("BORN", "D", 8), row("CODE", "N", 3)}),
                      e.name);
        EXPECT_TRUE(xpp::dbUseArea(true, e.name, file, "ORDN", false, false));
        const std::vector<std::tuple<const char*, const char*, int>> rows = {{"Mara", "19720304", 11},
                                                                             {"Ansel", "19990101", 12},
                                                                             {"Zoe", "19601212", 13},
                                                                             {"Ben", "19851111", 14}};
        for (const auto& [name, born, code] : rows) {
            xpp::dbAppend();
            xpp::fieldPut(1, xpp::Value(name));
            xpp::fieldPut(2, xpp::Value(xpp::stod(born)));
            xpp::fieldPut(3, xpp::Value(code));
        }
        for (std::size_t i = 0; i < tags().size(); ++i)
            xpp::ordCreate(e.cdx ? "" : orders(e)[i], e.cdx ? tags()[i] : "", keys()[i]);
        xpp::dbCloseArea();
        return file;
    }
    // IMPB.DBF: the same fields, CODE 1 to 5.
    std::string makeSource() {
        const std::string file = data.file("IMPB.DBF");
        std::vector<std::vector<xpp::Value>> recs;
        const char* names[] = {"Carla", "Aaron", "Dora", "Emil", "Fay"};
        for (int i = 1; i <= 5; ++i)
            recs.push_back({xpp::Value(names[i - 1]), xpp::Value(xpp::stod("2001010" + std::to_string(i))),
                            xpp::Value(i)});
        zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"BORN", "D", 8, 0}, {"CODE", "N", 3, 0}}, recs);
        return file;
    }
    std::vector<std::string> orders(const Engine& e) const {
        if (e.cdx) return {data.file("ORDN.CDX")};
        return {data.file("ByName.ntx"), data.file("bydate.NTX")};
    }
    static std::vector<std::string> tags() { return {"BYNAME", "BYDATE"}; }
    static std::vector<std::string> keys() { return {"NAME", "DTOS(BORN)"}; }
    static xpp::Value row(const char* name, const char* type, int len) {
        return xpp::Value::array({xpp::Value(name), xpp::Value(type), xpp::Value(len), xpp::Value(0)});
    }

    // Opens the table as the editor left it, in this thread, with its orders.
    bool openBack(const Engine& e) {
        if (!xpp::dbUseArea(true, e.name, data.file("ORDN.DBF"), "BACK", true, true)) return false;
        if (!e.cdx)
            for (const auto& o : orders(e)) xpp::ordListAdd(o);
        return xpp::ordCount() == 2;
    }
};

TEST_F(ImportOrdersTest, AnImportStoppedOnALaterRecordLeavesEveryAppendedRecordInEveryOrder) {
    for (const Engine& e :
         {Engine{"DBFNTX", false}, Engine{"FOXNTX", false}, Engine{"DBFCDX", true}, Engine{"FOXCDX", true}}) {
        SCOPED_TRACE(e.name);
        const std::string file = makeTarget(e);
        const std::string source = makeSource();
        // The table window holds the table shared with both orders open, by name.
        start(
            file,
            [&] {
                if (!e.cdx)
                    for (const auto& o : orders(e)) xpp::ordListAdd(o);
                xpp::ordSetFocus(1);
            },
            e.name);
        ASSERT_TRUE(GuiDriver::focus(*browse));

        // Alt+A, "Yes", the file, "Open"; ">>" and a FOR that is a logical up to CODE 3, a text there.
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextFileDialog({source});
        auto engines = openDialog(xpp::keyAlt('A'), source);
        ASSERT_TRUE(engines);
        ASSERT_TRUE(click(*engines, "Open"));
        std::shared_ptr<xpp::XbpDialog> d;
        ASSERT_TRUE(GuiDriver::pumpUntil(
            [&] { return (d = GuiDriver::dialogTitled("Import Data From " + source)) != nullptr; }));
        ASSERT_TRUE(click(*d, ">>"));
        xpp::test::typeInto(*get<xpp::XbpSle>(*d, "For"), "IIF(CODE=3,'x',.T.)");
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(*d, "Import"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
        const auto texts = boxTexts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1].rfind("Can't evaluate expression (For) on record 3", 0), 0u) << texts[1];
        EXPECT_NE(texts[1].find("The run stopped there."), std::string::npos) << texts[1];

        // The editor sees both records in both orders.
        ASSERT_TRUE(inEditor([&] {
            EXPECT_EQ(xpp::ordCount(), 2);
            for (int n = 1; n <= 2; ++n) {
                xpp::ordSetFocus(n);
                EXPECT_EQ(xpp::ordKeyCount(), 6u) << n;
                EXPECT_EQ(zytest::walkTopDown().size(), 6u) << n;
            }
            xpp::ordSetFocus(1);
        }));
        ASSERT_TRUE(closeDialog(*d));
        editor.reset();

        // Read back after closing: the four records and Carla and Aaron; each order holds every record
        // once, in key order, and a seek finds each appended record.
        ASSERT_TRUE(openBack(e));
        std::vector<Row> rows;
        for (std::uint32_t r = 1; r <= xpp::lastRec(); ++r) {
            xpp::dbGoto(r);
            rows.push_back({xpp::fieldGet(1).str(), xpp::dtos(xpp::fieldGet(2).date()), r});
        }
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(xpp::rtrim(rows[4].name), "Carla");
        EXPECT_EQ(xpp::rtrim(rows[5].name), "Aaron");
        for (int n = 1; n <= 2; ++n) {
            SCOPED_TRACE(keys()[std::size_t(n - 1)]);
            xpp::ordSetFocus(n);
            auto byKey = rows;
            std::stable_sort(byKey.begin(), byKey.end(), [n](const Row& a, const Row& b) {
                return n == 1 ? a.name < b.name : a.born < b.born;
            });
            std::vector<std::uint32_t> expected;
            for (const auto& r : byKey) expected.push_back(r.recno);
            EXPECT_EQ(xpp::ordKeyCount(), 6u);
            EXPECT_EQ(zytest::walkTopDown(), expected);
            EXPECT_EQ(zytest::walkBottomUp(), expected);
            for (std::uint32_t r : {5u, 6u}) {
                const Row& appended = rows[r - 1];
                EXPECT_TRUE(xpp::dbSeek(xpp::Value(n == 1 ? appended.name : appended.born))) << r;
                EXPECT_EQ(xpp::recNo(), r);
            }
        }
        xpp::dbCloseArea();
        for (const auto& o : orders(e)) std::filesystem::remove(o);
        std::filesystem::remove(file);
    }
}

TEST_F(ImportOrdersTest, AnOrderKeyThatFailsOnALaterRecordStopsTheImportWithTableAndOrdersAlike) {
    // A third order whose key is a text on every record of the table and a number for source record 3.
    for (const Engine& e : {Engine{"DBFNTX", false}, Engine{"DBFCDX", true}}) {
        SCOPED_TRACE(e.name);
        const std::string file = makeTarget(e);
        const std::string source = makeSource();
        const std::string key = "IIF(CODE = 3, CODE, NAME)";
        const std::string third = e.cdx ? data.file("ORDN.CDX") : data.file("ByCode.ntx");
        start(
            file,
            [&] {
                if (!e.cdx)
                    for (const auto& o : orders(e)) xpp::ordListAdd(o);
                xpp::ordCreate(third, e.cdx ? "BYCODE" : "", key);
                xpp::ordSetFocus(1);
            },
            e.name);
        ASSERT_TRUE(GuiDriver::focus(*browse));
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextFileDialog({source});
        auto engines = openDialog(xpp::keyAlt('A'), source);
        ASSERT_TRUE(engines);
        ASSERT_TRUE(click(*engines, "Open"));
        std::shared_ptr<xpp::XbpDialog> d;
        ASSERT_TRUE(GuiDriver::pumpUntil(
            [&] { return (d = GuiDriver::dialogTitled("Import Data From " + source)) != nullptr; }));
        ASSERT_TRUE(click(*d, ">>"));
        GuiDriver::clearMessageBoxes();
        GuiDriver::answerNextMessageBox("Yes");
        GuiDriver::answerNextMessageBox("OK");
        ASSERT_TRUE(click(*d, "Import"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return !GuiDriver::messageBoxOpen(); }));
        const auto texts = boxTexts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[1].rfind("Can't evaluate expression (Key " + key + ") on record 7", 0), 0u)
            << texts[1];
        EXPECT_NE(texts[1].find("The run stopped there."), std::string::npos) << texts[1];
        ASSERT_TRUE(closeDialog(*d));
        editor.reset();

        // Read back: Carla and Aaron appended; the record the key refused is blank and marked deleted;
        // every order holds every record once, under the key its bytes give.
        ASSERT_TRUE(xpp::dbUseArea(true, e.name, file, "BACK", true, true));
        if (!e.cdx) {
            for (const auto& o : orders(e)) xpp::ordListAdd(o);
            xpp::ordListAdd(third);
        }
        ASSERT_EQ(xpp::ordCount(), 3);
        ASSERT_EQ(xpp::lastRec(), 7u);
        xpp::dbGoto(5);
        EXPECT_EQ(xpp::rtrim(xpp::fieldGet(1).str()), "Carla");
        xpp::dbGoto(6);
        EXPECT_EQ(xpp::rtrim(xpp::fieldGet(1).str()), "Aaron");
        xpp::dbGoto(7);
        EXPECT_TRUE(xpp::deleted());
        EXPECT_EQ(xpp::rtrim(xpp::fieldGet(1).str()), "");
        EXPECT_EQ(xpp::fieldGet(3).num(), 0);
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            xpp::ordSetFocus(n);
            EXPECT_EQ(xpp::ordKeyCount(), 7u);
            // In the order's walk the keys the records' bytes give never fall.
            std::vector<std::uint32_t> walked = zytest::walkTopDown();
            std::string last;
            for (std::uint32_t r : walked) {
                xpp::dbGoto(r);
                const std::string k = n == 2 ? xpp::dtos(xpp::fieldGet(2).date()) : xpp::fieldGet(1).str();
                EXPECT_LE(last, k) << r;
                last = k;
            }
            std::sort(walked.begin(), walked.end());
            EXPECT_EQ(walked, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7}));
        }
        xpp::dbCloseArea();
        for (const auto& o : orders(e)) std::filesystem::remove(o);
        std::filesystem::remove(third);
        std::filesystem::remove(file);
    }
}

}  // namespace
