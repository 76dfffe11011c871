// XbpStatic: text labels, group boxes, boxes, rectangles, frames, icons and bitmaps.
#pragma once

#include "platform/gui/xbp_window.h"

namespace xpp {

enum StaticType : int {
    STATIC_TYPE_TEXT = 1,
    STATIC_TYPE_GROUPBOX = 2,
    STATIC_TYPE_ICON = 3,
    STATIC_TYPE_SYSICON = 4,
    STATIC_TYPE_BITMAP = 5,
    STATIC_TYPE_FGNDRECT = 6,  // filled with the foreground colour
    STATIC_TYPE_BGNDRECT = 7,  // filled with the background colour
    STATIC_TYPE_HALFTONERECT = 8,
    STATIC_TYPE_FGNDFRAME = 9,
    STATIC_TYPE_BGNDFRAME = 10,
    STATIC_TYPE_HALFTONEFRAME = 11,
    STATIC_TYPE_RAISEDBOX = 12,
    STATIC_TYPE_RECESSEDBOX = 13,
    STATIC_TYPE_RAISEDRECT = 14,  // a raised frame
    STATIC_TYPE_RECESSEDRECT = 15,
};

// Text options, added together. Without any: left and top.
enum StaticOption : int {
    STATIC_TEXT_CENTER = 1,
    STATIC_TEXT_RIGHT = 2,
    STATIC_TEXT_VCENTER = 4,
    STATIC_TEXT_BOTTOM = 8,
    STATIC_TEXT_WORDBREAK = 16,
};

// A static whose parent is the desktop is a tip window: frameless, it takes no focus and has no task-list
// entry.
class XbpStatic : public XbpWindow {
  public:
    using XbpWindow::XbpWindow;
    std::string className() const override { return "XbpStatic"; }
    bool isDerivedFrom(std::string_view name) const override;

    // Configuration, read by create().
    int type = STATIC_TYPE_TEXT;
    int options = 0;
    Value caption;          // text; for icons and bitmaps a resource number
    bool autoSize = false;  // text labels take the size of their text (the lower-left corner stays)

    void create() override;
    bool setCaption(const Value& c);
    Value getCaption() const { return caption; }

    QWidget* childContainer() const override;

  protected:
    QWidget* createWidget(QWidget* qtParent) override;

  private:
    void applyCaption(QWidget* w);
    // A text whose caption is the symbol face's size-grip glyph.
    bool isSizeGrip() const;
};

}  // namespace xpp
