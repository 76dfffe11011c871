// XbpIWindow: a plain inner window that holds other windows, such as a dialog's drawing area.
#pragma once

#include "platform/gui/xbp_window.h"

namespace xpp {

class XbpIWindow : public XbpWindow {
  public:
    using XbpWindow::XbpWindow;
    std::string className() const override { return "XbpIWindow"; }
    bool isDerivedFrom(std::string_view name) const override;

  protected:
    QWidget* createWidget(QWidget* qtParent) override;
};

}  // namespace xpp
