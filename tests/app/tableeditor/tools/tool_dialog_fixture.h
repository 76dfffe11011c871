// An editor with one table window open, and the means to read the data tools' dialogs by their controls'
// names and to read a table as it lies on disk.
#pragma once

#include <fstream>

#include "app/common/progress_bar.h"
#include "app/forms/controls.h"
#include "platform/gui/xbp_check_box.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_spinbutton.h"
#include "platform/gui/xbp_static.h"
#include "tests/app/tableeditor/browse/dialog_fixture.h"

namespace zytest {

class ToolDialogTest : public EditorDialogTest {
  protected:
    // NAME C 10, QTY N 5 and NOTES M: A..E with 1..5 and the notes "note A".. "note E".
    std::string makeQuantities(const std::string& name) {
        const std::string file = data.file(name);
        std::vector<std::vector<xpp::Value>> recs;
        for (int i = 1; i <= 5; ++i) {
            const std::string letter(1, char('A' + i - 1));
            recs.push_back({xpp::Value(letter), xpp::Value(i), xpp::Value("note " + letter)});
        }
        makeTable(file, {{"NAME", "C", 10, 0}, {"QTY", "N", 5, 0}, {"NOTES", "M", 10, 0}}, recs);
        return file;
    }
    // The control named `name` in the dialog, found in the editor's thread.
    template <class T>
    std::shared_ptr<T> get(const xpp::XbpDialog& d, const std::string& name) {
        std::shared_ptr<T> c;
        EXPECT_TRUE(inEditor([&] { c = zy::kit::Find<T>(d, name); }));
        EXPECT_TRUE(c) << name;
        return c;
    }
    void setText(const xpp::XbpDialog& d, const std::string& name, const std::string& text) {
        const auto sle = get<xpp::XbpSle>(d, name);
        ASSERT_TRUE(sle && inEditor([&] { sle->setData(text); }));
    }
    void setCount(const xpp::XbpDialog& d, std::int64_t n) {
        const auto spin = get<xpp::XbpSpinbutton>(d, "Count");
        ASSERT_TRUE(spin && inEditor([&] { spin->setData(n); }));
    }
    std::vector<std::string> items(const xpp::XbpDialog& d, const std::string& name) {
        std::vector<std::string> out;
        const auto list = get<xpp::XbpListBox>(d, name);
        EXPECT_TRUE(list && inEditor([&] {
                        for (int i = 1; i <= list->numItems(); ++i) out.push_back(list->getItem(i));
                    }));
        return out;
    }
    std::vector<int> marked(const xpp::XbpDialog& d, const std::string& name) {
        std::vector<int> out;
        const auto list = get<xpp::XbpListBox>(d, name);
        EXPECT_TRUE(list && inEditor([&] { out = list->getData(); }));
        return out;
    }
    // Presses the dialog's "Close" and waits until it has ended, the focus given back included.
    bool closeDialog(const xpp::XbpDialog& d) { return click(d, "Close") && xpp::test::waitEnded(d); }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> out;
        for (const auto& b : xpp::test::GuiDriver::messageBoxes()) out.push_back(b.text);
        return out;
    }

    // A table read in the test's thread: field names, and each record's values as text.
    struct Table {
        std::vector<std::string> fields;
        std::vector<std::vector<std::string>> rows;
        std::vector<bool> deleted;
    };
    static Table readTable(const std::string& file, const std::string& engine) {
        Table t;
        if (!xpp::dbUseArea(true, engine, file, "READBACK", true, true)) return t;
        for (int i = 1; i <= xpp::fCount(); ++i) t.fields.push_back(xpp::fieldName(i));
        for (xpp::dbGoTop(); !xpp::eof(); xpp::dbSkip()) {
            std::vector<std::string> row;
            for (int i = 1; i <= xpp::fCount(); ++i) row.push_back(xpp::var2char(xpp::fieldGet(i)));
            t.rows.push_back(row);
            t.deleted.push_back(xpp::deleted());
        }
        xpp::dbCloseArea();
        return t;
    }
};

}  // namespace zytest
