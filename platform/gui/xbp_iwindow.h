// XbpIWindow: a plain inner window that holds other windows, such as a dialog's drawing area. It may show a
// background picture under its drawing and its children.
#pragma once

#include "platform/gui/xbp_window.h"

namespace xpp {

class XbpIWindow : public XbpWindow {
  public:
    using XbpWindow::XbpWindow;
    std::string className() const override { return "XbpIWindow"; }
    bool isDerivedFrom(std::string_view name) const override;

    // Configuration, read by create() and configure(): the resource number of a picture shown stretched over
    // the whole window (pictures.h), or NIL for the plain background colour.
    Value bitmap;

    // Applies the configuration that may change after create (bitmap). False before create().
    bool configure();

  protected:
    QWidget* createWidget(QWidget* qtParent) override;
};

}  // namespace xpp
