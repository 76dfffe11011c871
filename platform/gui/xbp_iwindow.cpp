#include "platform/gui/xbp_iwindow.h"

#include <QWidget>

namespace xpp {

bool XbpIWindow::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpIWindow") || XbpWindow::isDerivedFrom(name);
}

QWidget* XbpIWindow::createWidget(QWidget* qtParent) {
    auto* w = new QWidget(qtParent);
    w->setFocusPolicy(Qt::NoFocus);
    return w;
}

}  // namespace xpp
