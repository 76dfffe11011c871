/*
 * Checks that a picture field bound to a table field takes its buffer length and picture from that
 * field's type, length and decimals, and for dates from the date settings. PicTable supplies one
 * field per type and PicForm binds a picture field to each, plus one to a name the table lacks.
 * The settings are made before the form opens, since the pictures are worked out while it is set
 * up, and are reset at the end.
 */
#include <gtest/gtest.h>

#include "app/common/field_link.h"
#include "app/forms/field_input_setup.h"
#include "app/picmask/sle_pic.h"
#include "form_fixture.h"
#include "platform/sys/settings.h"

namespace zy {
namespace {

using formtest::Closing;
using formtest::OpenForm;
using xpp::test::GuiDriver;

// P.DBF with a field of each type the set-up knows, one record.
struct PicTable {
    // The destructor body closes the tables before this member is destroyed, so the folder is not
    // removed under an open file.
    zytest::TempDir dir;
    explicit PicTable() {
        const std::string path = dir.file("P.DBF");
        xpp::dbCreate(path,
                      xpp::Value::array(
                          {xpp::Value::array({"NAME", "C", 12, 0}), xpp::Value::array({"PRICE", "N", 8, 2}),
                           xpp::Value::array({"COUNT", "N", 5, 0}), xpp::Value::array({"BORN", "D", 8, 0}),
                           xpp::Value::array({"OK", "L", 1, 0}), xpp::Value::array({"NOTE", "M", 10, 0})}),
                      "DBFNTX");
        EXPECT_TRUE(xpp::dbUseArea(true, "DBFNTX", path, "P", true, false));
        xpp::dbAppend();
        xpp::dbCommit();
        // The table is open shared and the append leaves its record locked; the lock is released
        // so that the form starts with a free record.
        xpp::dbUnlock();
    }
    ~PicTable() { xpp::dbCloseAll(); }
};

// A bound form with one picture field per field of P, plus one bound to a name P does not have.
class PicForm : public VeksDialog {
  public:
    PicForm() : VeksDialog({}, {}, {50, 50}, {320, 300}) { DbArea = "P"; }
    std::vector<std::shared_ptr<SLEPic>> fields;

  protected:
    void createLayout() override {
        int y = 280;
        // The order fixes the indexes used in the tests: 0 is NAME, 3 is BORN and 6 is GONE, which
        // P does not have.
        for (const char* name : {"NAME", "PRICE", "COUNT", "BORN", "OK", "NOTE", "GONE"})
            fields.push_back(
                addField<SLEPic>({10, y -= 36}, {200, 22}, EditBlock(std::string("P->") + name)));
    }
};

TEST(SetSLEPicPictureField, EachFieldTypeGetsItsBufferLengthAndPicture) {
    struct Case {
        const char* format;
        bool century;
        int dateLength;
        const char* datePicture;
    };
    // The length counts digits and separators: 6 + 2 = 8 without the century, 8 + 2 = 10 with it.
    // The picture follows the order of the format, so a leading year puts the four nines first.
    for (const Case& c : {Case{"mm/dd/yy", false, 8, "99/99/99"}, Case{"dd/mm/yyyy", true, 10, "99/99/9999"},
                          Case{"yyyy/mm/dd", true, 10, "9999/99/99"}}) {
        SCOPED_TRACE(c.format);
        xpp::set(xpp::SET_DATEFORMAT, c.format);
        xpp::set(xpp::SET_CENTURY, c.century ? "ON" : "OFF");
        PicTable t;
        auto f = OpenForm<PicForm>([](PicForm&) {});
        Closing closing{f};
        const auto& p = f->fields;
        EXPECT_EQ(p[0]->bufferLength, 12);
        EXPECT_EQ(p[0]->Picture(), std::string(12, 'X'));
        EXPECT_EQ(p[1]->bufferLength, 8);
        // 8 places with 2 decimals: the point takes one, which leaves 8 - 2 - 1 = 5 nines before
        // it. COUNT has no decimals and no point, so all 5 places are nines.
        EXPECT_EQ(p[1]->Picture(), "99999.99");
        EXPECT_EQ(p[1]->DataType, "N");
        EXPECT_EQ(p[2]->bufferLength, 5);
        EXPECT_EQ(p[2]->Picture(), "99999");
        EXPECT_EQ(p[3]->bufferLength, c.dateLength);
        EXPECT_EQ(p[3]->Picture(), c.datePicture);
        EXPECT_TRUE(p[3]->Holdformat);
        EXPECT_EQ(p[4]->bufferLength, 1);
        EXPECT_EQ(p[4]->Picture(), "Y");
        EXPECT_EQ(p[5]->Picture(), "");  // a memo gets nothing
        EXPECT_EQ(p[6]->Picture(), "");  // no such field: the text mask
        // The text mask works through a keyboard block, while NAME is ruled by its picture and has
        // none.
        EXPECT_TRUE(static_cast<bool>(p[6]->keyboard));
        EXPECT_FALSE(static_cast<bool>(p[0]->keyboard));
        xpp::resetSettings();
    }
}

TEST(SetSLEPicPictureField, APriceFieldTypesUnderItsPicture) {
    xpp::set(xpp::SET_DATEFORMAT, "mm/dd/yy");
    PicTable t;
    auto f = OpenForm<PicForm>([](PicForm&) {});
    Closing closing{f};
    SLEPic& price = *f->fields[1];
    price.setData(xpp::Value(0.0));
    // The keys below are sent without naming a control, so they reach the field only if it has the
    // focus.
    ASSERT_TRUE(GuiDriver::focus(price));
    GuiDriver::settle();
    for (unsigned char k : std::string("12.5")) {
        ASSERT_TRUE(GuiDriver::pressKey(k));
        GuiDriver::settle();
    }
    // The point closes the whole part: 12 moves right into its five places, which gives three
    // blanks in front, and 5 lands as the first decimal.
    EXPECT_EQ(price.editBuffer(), "   12.5");
    EXPECT_DOUBLE_EQ(price.getData().num(), 12.5);
    xpp::resetSettings();
}

}  // namespace
}  // namespace zy
