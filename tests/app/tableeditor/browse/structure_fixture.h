// An editor with a table window, and the means to open the structure dialog as the user does and to read
// and set its rows.
#pragma once

#include <string>
#include <vector>

#include "app/tableeditor/browse/structure_editor.h"
#include "platform/gui/xbp_push_button.h"
#include "support/dir_listing.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

namespace zytest {

struct StruRow {
    std::string name, type;
    int len = 0, dec = 0;
    bool operator==(const StruRow&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const StruRow& r) {
    return os << "{'" << r.name << "', '" << r.type << "', " << r.len << ", " << r.dec << "}";
}

class StructureTest : public EditorDialogTest {
  protected:
    void SetUp() override {
        EditorDialogTest::SetUp();
        xpp::test::GuiDriver::clearMessageBoxes();  // the boxes of earlier tests
    }
    // File > "~New" or the toolbar's "Modify table structure" button; the dialog that opens.
    std::shared_ptr<xpp::XbpDialog> openStructure(bool lNew) {
        const std::string title = lNew ? "Create New Table" : "Modify Table Structure";
        if (lNew) {
            EXPECT_TRUE(xpp::test::GuiDriver::pickMenu(*editor->main, "~File/~New"));
        } else {
            auto button = xpp::test::findControl<xpp::XbpPushButton>(
                editor->main->oToolBar,
                [](const xpp::XbpPushButton& b) { return b.caption.isNumber() && b.caption.num() == 208; });
            EXPECT_TRUE(button && xpp::test::GuiDriver::click(*button));
        }
        std::shared_ptr<xpp::XbpDialog> d;
        EXPECT_TRUE(xpp::test::GuiDriver::pumpUntil(
            [&] { return (d = xpp::test::GuiDriver::dialogTitled(title)) != nullptr; }));
        if (d) struBrowse = xpp::test::findControl<xpp::XbpBrowse>(d->drawingArea());
        struEditor = std::dynamic_pointer_cast<zy::StructureEditor>(d);
        EXPECT_TRUE(!d || struEditor);
        return d;
    }
    // The dialog's rows and the row number of the cursor.
    std::vector<StruRow> rows() {
        std::vector<StruRow> out;
        EXPECT_TRUE(inEditor([&] {
            for (const auto& r : struEditor->rows) out.push_back({r.name, r.type, r.len, r.dec});
        }));
        return out;
    }
    int current() {
        int n = 0;
        EXPECT_TRUE(inEditor([&] { n = struEditor->current; }));
        return n;
    }
    // Replaces the dialog's rows, puts the cursor on the first and redraws.
    void setRows(const std::vector<StruRow>& wanted) {
        ASSERT_TRUE(inEditor([&] {
            struEditor->rows.clear();
            for (const auto& r : wanted) struEditor->rows.push_back({r.name, r.type, r.len, r.dec});
            struEditor->current = 1;
            struBrowse->goTop().refreshAll().forceStable();
        }));
    }
    // The texts of the message boxes since the last call.
    std::vector<std::string> boxes() {
        std::vector<std::string> texts;
        for (const auto& b : xpp::test::GuiDriver::messageBoxes()) texts.push_back(b.text);
        xpp::test::GuiDriver::clearMessageBoxes();
        return texts;
    }

    std::shared_ptr<xpp::XbpBrowse> struBrowse;
    std::shared_ptr<zy::StructureEditor> struEditor;  // the dialog that holds the rows
};

}  // namespace zytest
