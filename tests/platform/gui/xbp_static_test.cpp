/*
 * Exercises XbpStatic by comparing the fields set on a part with the state of the Qt widget it
 * produces. In most tests make builds the part inside a DialogScope and a callback sets its type,
 * options or caption; guiCall then reads the widget and hands back plain values, so the assertions
 * run outside that call. Positions are given from the lower-left corner, while Qt counts from the
 * top, which matters wherever a geometry is checked. The desktop tip is the exception: it has no
 * parent, so its test creates and destroys it by hand.
 */
#include "platform/gui/xbp_static.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <tuple>

#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp {
namespace {

using test::DialogScope;
using test::make;

TEST(XbpStatic, TextOptionsAlignTheCaption) {
    DialogScope d;
    struct Case {
        int options;
        Qt::Alignment align;
    };
    // Horizontal and vertical flags are independent and are OR-ed together. With no flag at all
    // the text sits left and top, so STATIC_TEXT_VCENTER alone changes only the vertical half and
    // stays left.
    const Case cases[] = {{0, Qt::AlignLeft | Qt::AlignTop},
                          {STATIC_TEXT_VCENTER, Qt::AlignLeft | Qt::AlignVCenter},
                          {STATIC_TEXT_CENTER | STATIC_TEXT_VCENTER, Qt::AlignHCenter | Qt::AlignVCenter},
                          {STATIC_TEXT_RIGHT | STATIC_TEXT_VCENTER, Qt::AlignRight | Qt::AlignVCenter},
                          {STATIC_TEXT_CENTER | STATIC_TEXT_BOTTOM, Qt::AlignHCenter | Qt::AlignBottom}};
    for (const Case& c : cases) {
        auto s = make<XbpStatic>(d.area(), {0, 0}, {100, 20}, [&](XbpStatic& st) {
            st.caption = "Label";
            st.options = c.options;
        });
        const auto [text, align] = guiCall([&] {
            auto* l = qobject_cast<QLabel*>(s->widget());
            return std::make_pair(l->text().toStdString(), l->alignment());
        });
        EXPECT_EQ(text, "Label");
        EXPECT_EQ(align, c.align) << c.options;
    }
}

TEST(XbpStatic, TheSymbolFacesSizeGripGlyphIsDrawnAsAMarkNotALetter) {
    DialogScope d;
    struct Case {
        std::string font, caption;
        bool mark;
    };
    // The mark needs both the font and the letter: Marlett in either case with "p" draws it, while
    // "q" in Marlett or "p" in Arial stays ordinary text.
    const Case cases[] = {{"10.Marlett", "p", true},
                          {"10.marlett", "p", true},
                          {"10.Marlett", "q", false},
                          {"10.Arial", "p", false}};
    for (const Case& c : cases) {
        auto s = make<XbpStatic>(d.area(), {0, 0}, {16, 16}, [&](XbpStatic& st) {
            st.options = STATIC_TEXT_RIGHT | STATIC_TEXT_VCENTER;
            st.presParams = PresParams{{PP_COMPOUNDNAME, c.font}};
        });
        // The caption is set after the part was made, so the choice between mark and text has to
        // be made again in setCaption and not just at creation.
        s->setCaption(Value(c.caption));
        const auto [text, picture, corner] = guiCall([&]() -> std::tuple<std::string, bool, bool> {
            auto* l = qobject_cast<QLabel*>(s->widget());
            // The picture is null in the text cases, so the isNull test must come first and keep
            // pixel() from being asked about an empty image. For a 16 by 16 picture the samples
            // are (15, 12), which must be painted, and (0, 0), which must be transparent.
            const QImage img = l->pixmap().toImage();
            // The mark fills the lower-right corner's diagonal and leaves the upper-left corner empty.
            const bool marked = !img.isNull() && qAlpha(img.pixel(img.width() - 1, img.height() - 4)) > 0 &&
                                qAlpha(img.pixel(0, 0)) == 0;
            return std::make_tuple(l->text().toStdString(), !l->pixmap().isNull(), marked);
        });
        EXPECT_EQ(picture, c.mark) << c.font << " " << c.caption;
        EXPECT_EQ(corner, c.mark) << c.font << " " << c.caption;
        // When the mark is drawn the label's text must be empty, otherwise the letter would still
        // be there along with the picture.
        EXPECT_EQ(text, c.mark ? "" : c.caption) << c.font << " " << c.caption;
    }
}

TEST(XbpStatic, TypesMakeTheirKindOfWidget) {
    DialogScope d;
    auto kind = [&](int type) {
        auto s = make<XbpStatic>(d.area(), {0, 0}, {50, 50}, [&](XbpStatic& st) {
            st.type = type;
            // A bitmap takes a number as its caption where the other types take text.
            st.caption = type == STATIC_TYPE_BITMAP ? Value(1000) : Value("Box");
        });
        return guiCall([&]() -> std::string {
            QWidget* w = s->widget();
            if (auto* g = qobject_cast<QGroupBox*>(w)) return "group:" + g->title().toStdString();
            // QLabel derives from QFrame, so this cast has to come before the QFrame one; the
            // other way round, every label would be reported as a kind of frame.
            if (auto* l = qobject_cast<QLabel*>(w)) return l->pixmap().isNull() ? "label" : "picture";
            auto* f = qobject_cast<QFrame*>(w);
            if (!f) return "?";
            if (f->frameShadow() == QFrame::Sunken) return "recessed";
            if (f->frameShadow() == QFrame::Raised) return "raised";
            // Reached only for a plain shadow, so the background fill is what separates a filled
            // rectangle from a bare frame.
            return f->autoFillBackground() ? "filled" : "frame";
        });
    };
    EXPECT_EQ(kind(STATIC_TYPE_TEXT), "label");
    EXPECT_EQ(kind(STATIC_TYPE_GROUPBOX), "group:Box");
    EXPECT_EQ(kind(STATIC_TYPE_BITMAP), "picture");
    EXPECT_EQ(kind(STATIC_TYPE_RAISEDBOX), "raised");
    EXPECT_EQ(kind(STATIC_TYPE_RECESSEDBOX), "recessed");
    EXPECT_EQ(kind(STATIC_TYPE_BGNDRECT), "filled");
    // Same answer as for STATIC_TYPE_RAISEDBOX: the helper looks at the shadow alone and does not
    // tell the two raised types apart.
    EXPECT_EQ(kind(STATIC_TYPE_RAISEDRECT), "raised");
}

TEST(XbpStatic, GroupBoxHoldsChildrenInItsOwnCoordinates) {
    DialogScope d({300, 200}, {0, 0}, "Plain", {}, DLG_BORDER_NONE);
    auto box =
        make<XbpStatic>(d.area(), {10, 10}, {200, 100}, [](XbpStatic& s) { s.type = STATIC_TYPE_GROUPBOX; });
    auto inner = make<XbpStatic>(box, {5, 7}, {40, 10});
    EXPECT_EQ(inner->currentPos(), (Point{5, 7}));
    const QRect g = guiCall([&] { return inner->widget()->geometry(); });
    // The child's lower edge is 7 above the bottom of a box 100 high and the child is 10 high, so
    // its top in Qt's downward count is 100 - 7 - 10 = 83.
    EXPECT_EQ(g.y(), 100 - 7 - 10);
    EXPECT_EQ(guiCall([&] { return inner->widget()->parentWidget() == box->widget(); }), true);
}

// The part starts at 5 by 5, far too small for its caption, so a width above 50 can only come from
// the fitting. A later setCaption must fit again and may shrink the part, with the position
// unchanged both times.
TEST(XbpStatic, AutoSizeFitsTheTextAndKeepsTheLowerLeftCorner) {
    DialogScope d({300, 200}, {0, 0}, "Plain", {}, DLG_BORDER_NONE);
    auto s = make<XbpStatic>(d.area(), {10, 30}, {5, 5}, [](XbpStatic& st) {
        st.autoSize = true;
        st.caption = "A somewhat longer caption";
    });
    const Size first = s->currentSize();
    EXPECT_GT(first.width, 50);
    EXPECT_EQ(s->currentPos(), (Point{10, 30}));
    ASSERT_TRUE(s->setCaption("Hi"));
    EXPECT_LT(s->currentSize().width, first.width);
    EXPECT_EQ(s->currentPos(), (Point{10, 30}));
    EXPECT_EQ(s->getCaption().str(), "Hi");
}

TEST(XbpStatic, OnTheDesktopItIsAFramelessTipThatTakesNoFocus) {
    DialogScope d;
    // Both part references are empty, which is what puts the static on the desktop instead of in a
    // dialog.
    auto tip = std::make_shared<XbpStatic>(XbpPartRef{}, XbpPartRef{}, Point{200, 300}, Size{80, 20});
    tip->options = STATIC_TEXT_BOTTOM;
    tip->create();
    const auto [flags, active, showsWithoutActivating] = guiCall([&] {
        QWidget* w = tip->widget();
        return std::make_tuple(w->windowFlags(), w->isActiveWindow(),
                               w->testAttribute(Qt::WA_ShowWithoutActivating));
    });
    // Qt's window types are multi-bit values that share bits, so the type is masked out and
    // compared whole; testing for Qt::ToolTip with a plain AND would also match other types.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::ToolTip);  // no task-list entry
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(showsWithoutActivating);
    EXPECT_FALSE(active);
    EXPECT_EQ(tip->currentPos(), (Point{200, 300}));
    EXPECT_EQ(tip->currentSize(), (Size{80, 20}));
    tip->destroy();
}

}  // namespace
}  // namespace xpp
