// An editor with one table window, and the means to open the index manager from its toolbar and drive it.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "app/common/magic_help_label.h"
#include "app/tableeditor/tools/index_create.h"
#include "app/tableeditor/tools/index_manager.h"
#include "platform/sys/error.h"
#include "support/counted_breaks.h"
#include "support/file_bytes.h"
#include "support/list_items.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

namespace zytest {

class IndexToolsTest : public EditorDialogTest {
  protected:
    void SetUp() override {
        EditorDialogTest::SetUp();
        // The program's error handler, as a user's "Cancel" answers it: counted, then a break.
        xpp::setDefaultErrorBlock(countingBreak(errors));
        xpp::test::GuiDriver::clearMessageBoxes();
    }
    void TearDown() override {
        EditorDialogTest::TearDown();
        xpp::setDefaultErrorBlock(xpp::Value());
    }

    // NAME C 10, DAT D 8, AMOUNT N 12.2, ID N 8: the names in `names`, amounts falling, ids rising.
    std::string makeTable(const std::string& name, const std::vector<std::string>& names) {
        const std::string file = data.file(name);
        std::vector<std::vector<xpp::Value>> recs;
        int i = 0;
        for (const auto& n : names) {
            ++i;
            recs.push_back({xpp::Value(n), xpp::Value(xpp::Date{2460000 + (i * 7) % 5}),
                            xpp::Value::number(100.0 - i * 12.25, 12, 2), xpp::Value::number(i, 8, 0)});
        }
        zytest::makeTable(
            file, {{"NAME", "C", 10, 0}, {"DAT", "D", 8, 0}, {"AMOUNT", "N", 12, 2}, {"ID", "N", 8, 0}},
            recs);
        return file;
    }

    // The toolbar button whose tip is `tip`.
    std::shared_ptr<xpp::XbpPushButton> toolButton(const std::string& tip) {
        for (const auto& c : editor->main->oToolBar->childList())
            if (auto b = std::dynamic_pointer_cast<xpp::XbpPushButton>(c))
                if (auto label = b->helpLink.as<zy::MagicHelpLabel>(); label && label->getID() == tip)
                    return b;
        return nullptr;
    }
    // Presses "Index options" and waits for the manager; null when none opens.
    std::shared_ptr<zy::tools::IndexManager> openManager() {
        auto button = toolButton("Index options");
        EXPECT_TRUE(button);
        const auto before = xpp::test::GuiDriver::dialogsTitled("Table Index Options");
        if (!button || !xpp::test::GuiDriver::click(*button)) return nullptr;
        return std::dynamic_pointer_cast<zy::tools::IndexManager>(
            xpp::test::waitNewDialog("Table Index Options", before));
    }
    // Presses "New" and waits for the creation dialog.
    std::shared_ptr<zy::tools::CreateIndexDialog> openCreate(zy::tools::IndexManager& m) {
        auto button = xpp::test::controlNamed<xpp::XbpPushButton>(m.drawingArea(), "New");
        EXPECT_TRUE(button);
        const auto before = xpp::test::GuiDriver::dialogsTitled("Create Index");
        if (!button || !xpp::test::GuiDriver::click(*button)) return nullptr;
        return std::dynamic_pointer_cast<zy::tools::CreateIndexDialog>(
            xpp::test::waitNewDialog("Create Index", before));
    }
    // Clicks a button of the dialog and waits until the editor has handled what followed (message boxes
    // answered beforehand).
    bool press(const xpp::XbpDialog& d, const std::string& caption) { return click(d, caption); }

    // The texts of the message boxes shown since the test began.
    static std::vector<std::string> boxTexts() {
        std::vector<std::string> out;
        for (const auto& b : xpp::test::GuiDriver::messageBoxes()) out.push_back(b.text);
        return out;
    }
    // The names of the table's records in the walk of the controlling order (read in the editor).
    std::vector<std::string> walk() {
        std::vector<std::string> names;
        EXPECT_TRUE(inEditor([&] {
            const std::uint32_t at = xpp::recNo();
            for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip())
                names.push_back(
                    xpp::fieldGet(1).str().substr(0, xpp::fieldGet(1).str().find_last_not_of(' ') + 1));
            xpp::dbGoto(at);
        }));
        return names;
    }

    std::atomic<int> errors{0};
};

}  // namespace zytest
