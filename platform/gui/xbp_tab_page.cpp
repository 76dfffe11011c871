#include "platform/gui/xbp_tab_page.h"

#include <QFrame>
#include <QTabBar>

#include "platform/gui/qt_text.h"

namespace xpp {

namespace {

QTabBar* tabOf(QWidget* w) {
    return w->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

QWidget* XbpTabPage::createWidget(QWidget* qtParent) {
    auto* page = new QFrame(qtParent);
    page->setFrameShape(QFrame::StyledPanel);
    page->setAutoFillBackground(true);
    auto* tab = new QTabBar(page);
    tab->addTab(guiimpl::mnemonicToQt(caption));
    tab->setFocusPolicy(Qt::NoFocus);
    tab->move(0, 0);
    tab->resize(tab->sizeHint().width(), kTabHeight);
    QObject::connect(tab, &QTabBar::tabBarClicked, page,
                     [post = poster()](int) { post(EVENT_TAB_ACTIVATE); });
    return page;
}

bool XbpTabPage::setCaption(const std::string& text) {
    caption = text;
    return withWidget([&](QWidget* w) {
        if (QTabBar* tab = tabOf(w)) {
            tab->setTabText(0, guiimpl::mnemonicToQt(text));
            tab->resize(tab->sizeHint().width(), kTabHeight);
        }
    });
}

void XbpTabPage::onTabActivate() {
    fire(tabActivate);
}

void XbpTabPage::handleEvent(int nEvent, const Value& mp1, const Value& mp2) {
    if (nEvent == EVENT_TAB_ACTIVATE)
        onTabActivate();
    else
        XbpWindow::handleEvent(nEvent, mp1, mp2);
}

QWidget* XbpTabPage::childContainer() const {
    return widget();
}

}  // namespace xpp
