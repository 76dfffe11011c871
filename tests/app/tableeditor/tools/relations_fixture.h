// An editor with a parent table ORDERS and two child tables CUSTOMER and ITEMS open, and the means to drive
// the relations window and the relation editor and to see where the children stand.
#pragma once

#include <string>
#include <vector>

#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/tools/relation_editor.h"
#include "app/tableeditor/tools/relations_window.h"
#include "platform/dbe/relation_functions.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_mle.h"
#include "platform/value/convert.h"
#include "support/list_items.h"
#include "tests/app/tableeditor/tools/index_tools_fixture.h"

namespace zytest {

class RelationsTest : public IndexToolsTest {
  protected:
    // ORDERS: ORDNO N 4, CUSTNO C 4, ODATE D, indexed on ORDNO (ORDERS.NTX).
    // CUSTOMER: CUSTNO C 4, NAME C 10; CUSTOMER.NTX on NAME (opened first, so controlling), CUSTNO.NTX on
    // CUSTNO. ITEMS: CUSTNO C 4, ITEM C 10; ITEMS.NTX on CUSTNO. With a CDX engine for the parent, ORDERS
    // has the tags BYNO (STR(ORDNO,4,0)) and BYDATE (DTOS(ODATE)) instead, BYNO controlling.
    void startThree(const std::string& parentEngine = "DBFNTX") {
        ordersFile = data.file("ORDERS.DBF");
        zytest::makeTable(ordersFile, {{"ORDNO", "N", 4, 0}, {"CUSTNO", "C", 4, 0}, {"ODATE", "D", 8, 0}},
                          {{xpp::Value(1), xpp::Value("C002"), xpp::Value(xpp::Date{2460001})},
                           {xpp::Value(2), xpp::Value("C001"), xpp::Value(xpp::Date{2460002})},
                           {xpp::Value(3), xpp::Value("C003"), xpp::Value(xpp::Date{2460003})},
                           {xpp::Value(4), xpp::Value("C009"), xpp::Value(xpp::Date{2460004})}});
        const bool cdx = parentEngine.find("CDX") != std::string::npos;
        if (!cdx) index(ordersFile, "ORDERS.NTX", "STR(ORDNO,4,0)");
        customerFile = data.file("CUSTOMER.DBF");
        zytest::makeTable(customerFile, {{"CUSTNO", "C", 4, 0}, {"NAME", "C", 10, 0}},
                          {{xpp::Value("C003"), xpp::Value("Carol")},
                           {xpp::Value("C001"), xpp::Value("Alice")},
                           {xpp::Value("C002"), xpp::Value("Bob")}});
        index(customerFile, "CUSTOMER.NTX", "NAME");
        index(customerFile, "CUSTNO.NTX", "CUSTNO");
        itemsFile = data.file("ITEMS.DBF");
        zytest::makeTable(itemsFile, {{"CUSTNO", "C", 4, 0}, {"ITEM", "C", 10, 0}},
                          {{xpp::Value("C001"), xpp::Value("pen")},
                           {xpp::Value("C002"), xpp::Value("ink")},
                           {xpp::Value("C001"), xpp::Value("pad")},
                           {xpp::Value("C003"), xpp::Value("cup")},
                           {xpp::Value("C001"), xpp::Value("box")}});
        index(itemsFile, "ITEMS.NTX", "CUSTNO");
        start(
            ordersFile,
            [cdx] {
                if (!cdx) return;
                xpp::ordCreate("", "BYNO", "STR(ORDNO,4,0)");
                xpp::ordCreate("", "BYDATE", "DTOS(ODATE)");
                xpp::ordSetFocus(1);
                xpp::dbGoTop();
            },
            parentEngine);
        customerWindow = openChild(customerFile, {data.file("CUSTNO.NTX")});
        itemsWindow = openChild(itemsFile, {});
        ASSERT_TRUE(customerWindow && itemsWindow);
        focusParent();
    }
    // Gives the parent's browse the focus, as a click into it does.
    void focusParent() { focusTable(*window); }
    // Gives the browse of the table window `w` the focus, and waits until the editor has taken it as the
    // focused table (its area selected).
    void focusTable(const zy::XbpBrowseDialog& w) {
        const auto b = childBrowse(w);
        ASSERT_TRUE(b && xpp::test::GuiDriver::focus(*b));
        ASSERT_TRUE(xpp::test::GuiDriver::pumpUntil([&] {
            int area = 0;
            bool focused = false;
            inEditor([&] {
                area = xpp::select();
                const auto s = zy::editorState();
                focused = s && s->oFocusBrowse == b;
            });
            return area == w.area && focused;
        }));
    }
    // Opens `file` in a table window of the editor with the further index files `bags`.
    std::shared_ptr<zy::XbpBrowseDialog> openChild(const std::string& file,
                                                   const std::vector<std::string>& bags) {
        std::shared_ptr<zy::XbpBrowseDialog> w;
        EXPECT_TRUE(inEditor([&] {
            w = zy::OpenTableWindow(editor->main, file, "DBFNTX", false, false);
            if (!w) return;
            xpp::dbSelectArea(w->area);
            for (const auto& bag : bags) xpp::ordListAdd(bag);
            xpp::ordSetFocus(1);
            if (auto b = childBrowse(*w)) b->refreshAll().forceStable();
        }));
        xpp::test::GuiDriver::settle();
        return w;
    }
    static std::shared_ptr<xpp::XbpBrowse> childBrowse(const zy::XbpBrowseDialog& w) {
        for (const auto& c : w.drawingArea()->childList())
            if (auto b = std::dynamic_pointer_cast<xpp::XbpBrowse>(c)) return b;
        return nullptr;
    }
    // Builds the index file `bag` (beside `table`) on `key`.
    void index(const std::string& table, const std::string& bag, const std::string& key) {
        ASSERT_TRUE(xpp::dbUseArea(true, "DBFNTX", table, "MAKEINDEX", false, false));
        xpp::ordCreate(data.file(bag), "", key);
        xpp::dbCloseArea();
    }

    // Alt+E in the parent's browse; the window, or null.
    std::shared_ptr<zy::tools::RelationsWindow> openRelations() {
        return std::dynamic_pointer_cast<zy::tools::RelationsWindow>(
            openDialog(xpp::keyAlt('E'), "Add/Edit Relations"));
    }
    // Presses "Add" or "Edit" and waits for the editor titled `title`.
    std::shared_ptr<zy::tools::RelationEditor> openEditor(const xpp::XbpDialog& w, const std::string& button,
                                                          const std::string& title) {
        const auto before = xpp::test::GuiDriver::dialogsTitled(title);
        EXPECT_TRUE(click(w, button));
        return std::dynamic_pointer_cast<zy::tools::RelationEditor>(xpp::test::waitNewDialog(title, before));
    }
    // Chooses line `n` of the field list as the user does: marks it, then Enter.
    void chooseField(zy::tools::RelationEditor& e, int n) {
        ASSERT_TRUE(xpp::test::GuiDriver::markListItems(*e.oFieldList, {n}));
        ASSERT_TRUE(xpp::test::GuiDriver::pressKey(*e.oFieldList, xpp::KEY_ENTER));
        ASSERT_TRUE(inEditor([] {}));
    }
    // Chooses item `n` of a combo box's list with the mouse.
    void choose(xpp::XbpComboBox& combo, int n) {
        ASSERT_TRUE(xpp::test::GuiDriver::markListItems(combo, {n}));
        ASSERT_TRUE(inEditor([] {}));
    }
    // Replaces the link expression by typing it.
    void typeLink(zy::tools::RelationEditor& e, const std::string& text) {
        ASSERT_TRUE(xpp::test::GuiDriver::focus(*e.oExpression));
        ASSERT_TRUE(inEditor([&] {
            e.oExpression->setMarked({1, int(e.oExpression->editBuffer().size()) + 1});
        }));
        if (text.empty()) {
            ASSERT_TRUE(xpp::test::GuiDriver::pressKey(xpp::KEY_DEL));
        } else {
            ASSERT_TRUE(xpp::test::GuiDriver::typeText(text));
        }
        ASSERT_TRUE(xpp::test::GuiDriver::pumpUntil([&] { return e.oExpression->editBuffer() == text; }));
    }
    // Presses the editor's "Create" or "Modify" and waits until it is gone (`closes`) or has handled it.
    void submit(const zy::tools::RelationEditor& e, const std::string& button, bool closes) {
        ASSERT_TRUE(click(e, button));
        if (closes) {
            ASSERT_TRUE(xpp::test::waitGone(e));
        }
    }
    // Adds a relation through Add: the link typed, the table and the tag chosen by their list numbers.
    void addRelation(const zy::tools::RelationsWindow& w, const std::string& link, int table, int tag,
                     bool selective) {
        auto e = openEditor(w, "Add", "Add Relation");
        ASSERT_TRUE(e);
        typeLink(*e, link);
        choose(*e->oTables, table);
        choose(*e->oTags, tag);
        if (selective) {
            ASSERT_TRUE(xpp::test::GuiDriver::click(*e->oSelective));
        }
        submit(*e, "Create", true);
    }
    // Presses the dialog's "Close" and waits until it has ended, the focus given back included.
    bool closeDialog(const xpp::XbpDialog& d) { return click(d, "Close") && xpp::test::waitEnded(d); }
    std::vector<std::string> lines(const zy::tools::RelationsWindow& w) {
        std::vector<std::string> out;
        EXPECT_TRUE(inEditor([&] { out = xpp::test::listItems(*w.oRelations); }));
        return out;
    }
    // The relations set on the parent's area, each as "child|link|tag|name|selective".
    std::vector<std::string> relationsSet() {
        std::vector<std::string> out;
        EXPECT_TRUE(inEditor([&] {
            const int before = xpp::select();
            xpp::dbSelectArea(window->area);
            const xpp::Value rows = xpp::dbRelationList();
            for (const auto& r : *rows.arr()) {
                std::string line;
                for (const auto& v : *r.arr())
                    line += (line.empty() ? "" : "|") + (v.isString()    ? v.str()
                                                         : v.isLogical() ? (v.log() ? "T" : "F")
                                                                         : xpp::var2char(v));
                out.push_back(line);
            }
            xpp::dbSelectArea(before);
        }));
        return out;
    }
    // Where the child `alias` stands: its record number, 0 at its end of file.
    std::uint32_t childRecord(const std::string& alias) {
        std::uint32_t r = 0;
        EXPECT_TRUE(inEditor([&] {
            const int before = xpp::select();
            xpp::dbSelectArea(xpp::select(alias));
            r = xpp::eof() ? 0 : xpp::recNo();
            xpp::dbSelectArea(before);
        }));
        return r;
    }
    // Where the relations of the parent put the child `alias` for the parent's record (DBSKIP(0) in the
    // parent): its record number, 0 at its end of file. (A browse shows the end of file on its last row.)
    std::uint32_t relatedRecord(const std::string& alias) {
        std::uint32_t r = 0;
        EXPECT_TRUE(inEditor([&] {
            const int before = xpp::select();
            xpp::dbSelectArea(window->area);
            xpp::dbSkip(0);
            xpp::dbSelectArea(xpp::select(alias));
            r = xpp::eof() ? 0 : xpp::recNo();
            xpp::dbSelectArea(before);
        }));
        return r;
    }
    // The texts of column `col` of every row the browse of `w` shows, blank rows left out.
    std::vector<std::string> shown(const zy::XbpBrowseDialog& w, int col) {
        std::vector<std::string> out;
        const auto b = childBrowse(w);
        EXPECT_TRUE(b && inEditor([&] {
                        for (int row = 1; row <= b->rowCount(); ++row) {
                            const auto cells = b->rowTexts(row);
                            if (int(cells.size()) >= col &&
                                cells[std::size_t(col) - 1].find_first_not_of(' ') != std::string::npos)
                                out.push_back(cells[std::size_t(col) - 1]);
                        }
                    }));
        return out;
    }
    // Moves the parent through its browse with a key and waits until the editor has handled it.
    void parentKey(int key) {
        ASSERT_TRUE(xpp::test::GuiDriver::pressKey(*browse, key));
        ASSERT_TRUE(inEditor([] {}));
        xpp::test::GuiDriver::settle();
    }

    std::string ordersFile, customerFile, itemsFile;
    std::shared_ptr<zy::XbpBrowseDialog> customerWindow, itemsWindow;
};

}  // namespace zytest
