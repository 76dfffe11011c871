#include "app/getfields/xbp_spinbutton_column.h"

#include <gtest/gtest.h>

#include "tests/app/getfields/browse_columns_fixture.h"

namespace zy::coltest {
namespace {

using namespace xpp;

constexpr int kSpinCol = 7;

// The table window with the whole-number column, the cursor on its cell in row `row`.
struct SpinWindow : TableWindow {
    explicit SpinWindow(int row = 1) : TableWindow(false, true) {
        for (int r = 1; r < row; ++r) keys({KEY_DOWN});
        EXPECT_TRUE(browse->setColPos(kSpinCol));
        browse->forceStable();
    }
    std::shared_ptr<XbpGetSpinbutton> sb() const { return spin->spinButton(); }
    // The spin button is shown exactly over the cursor's cell and has the focus.
    bool editing() const {
        auto e = sb();
        if (!spin->active() || !e || !e->isVisible() || !e->hasInputFocus()) return false;
        const Value r = spin->dataArea()->cellRect(browse->rowPos());
        const auto& a = *r.arr();
        return e->currentPos() == Point{int(a[0].num()), int(a[1].num())} &&
               e->currentSize() == Size{int(a[2].num() - a[0].num()), int(a[3].num() - a[1].num())};
    }
};

TEST(XbpSpinbuttonColumn, LimitsAreZeroTo99999UnlessSetBeforeOrAfterTheFirstOpening) {
    {
        SpinWindow w;
        w.keys({KEY_ENTER});
        ASSERT_TRUE(w.editing());
        EXPECT_EQ(w.sb()->numLimits(), (std::pair<std::int64_t, std::int64_t>{0, 99999}));
        w.spin->setNumLimits(0, 999);  // after: at once
        EXPECT_EQ(w.sb()->numLimits(), (std::pair<std::int64_t, std::int64_t>{0, 999}));
    }
    {
        SpinWindow w;
        w.spin->setNumLimits(0, 999);  // before: when the spin button is made
        w.keys({KEY_ENTER});
        ASSERT_TRUE(w.editing());
        EXPECT_EQ(w.sb()->numLimits(), (std::pair<std::int64_t, std::int64_t>{0, 999}));
    }
}

TEST(XbpSpinbuttonColumn, AltUpStepsTheValueWhileUpMovesARowStoringIt) {
    SpinWindow w(3);
    w.keys({KEY_ENTER});
    ASSERT_TRUE(w.editing());
    EXPECT_EQ(w.sb()->getData(), 3);
    w.keys({KEY_ALT + KEY_UP, KEY_ALT + KEY_UP});
    EXPECT_EQ(w.browse->rowPos(), 3);
    EXPECT_EQ(w.onDisk(3, "QTY").num(), 3);  // not stored while the cursor stays
    w.keys({KEY_UP});
    EXPECT_EQ(w.browse->rowPos(), 2);
    EXPECT_EQ(w.onDisk(3, "QTY").num(), 5);
    EXPECT_EQ(w.browse->rowTexts(3)[kSpinCol - 1].find('5') != std::string::npos, true);
    ASSERT_TRUE(w.editing());
    EXPECT_EQ(w.sb()->getData(), 2);  // record 2's value, not stepped by Up
    w.keys({KEY_ALT + KEY_DOWN, KEY_DOWN});
    EXPECT_EQ(w.onDisk(2, "QTY").num(), 1);
    EXPECT_EQ(w.browse->rowPos(), 3);
    EXPECT_EQ(w.onDisk(3, "QTY").num(), 5);
}

TEST(XbpSpinbuttonColumn, TypedValueStoredByEnterAndDroppedByEsc) {
    {
        SpinWindow w(2);
        w.keys({'4', '2'});  // a printable key opens the emptied spin button and is typed into it
        ASSERT_TRUE(w.editing());
        w.keys({KEY_ENTER});  // the last column: on to the next row's first field column
        EXPECT_EQ(w.onDisk(2, "QTY").num(), 42);
        EXPECT_EQ(w.browse->rowPos(), 3);
        EXPECT_EQ(w.browse->colPos(), 2);
    }
    {
        SpinWindow w(2);
        w.keys({KEY_ENTER, KEY_ALT + KEY_UP, KEY_ESC});
        EXPECT_FALSE(w.spin->active());
        EXPECT_EQ(w.onDisk(2, "QTY").num(), 2);
        w.keys({KEY_DOWN});
        EXPECT_EQ(w.onDisk(2, "QTY").num(), 2);
    }
}

TEST(XbpSpinbuttonColumn, AStoredValueOutsideTheLimitsIsWrittenBackOnlyWhenEdited) {
    SpinWindow w(5);  // QTY -5
    w.keys({KEY_ENTER});
    ASSERT_TRUE(w.editing());
    w.keys({KEY_DOWN, KEY_UP});  // left and entered again without an edit
    EXPECT_EQ(w.onDisk(5, "QTY").num(), -5);
    ASSERT_TRUE(w.editing());
    w.keys({KEY_ESC});
    EXPECT_EQ(w.onDisk(5, "QTY").num(), -5);
    w.keys({KEY_ENTER, KEY_ALT + KEY_UP, KEY_DOWN});
    EXPECT_EQ(w.onDisk(5, "QTY").num(), 1);
}

}  // namespace
}  // namespace zy::coltest
