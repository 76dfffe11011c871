#include "platform/gui/xbp_tab_page.h"

#include <QFrame>
#include <QMouseEvent>
#include <QTabBar>

#include <functional>

#include "platform/gui/qt_text.h"

namespace xpp {

namespace {

QTabBar* tabOf(QWidget* w) {
    return w->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
}

// The page's frame. A press that reaches the frame itself at the place of its tab (as when the press is
// delivered to the page rather than to the widget under the pointer) counts as a click on the tab.
class PageFrame : public QFrame {
  public:
    PageFrame(QWidget* parent, std::function<void()> onTab) : QFrame(parent), onTab_(std::move(onTab)) {}

  protected:
    void mousePressEvent(QMouseEvent* e) override {
        QTabBar* tab = tabOf(this);
        if (tab && e->button() == Qt::LeftButton && tab->geometry().contains(e->position().toPoint()))
            onTab_();
        QFrame::mousePressEvent(e);
    }

  private:
    std::function<void()> onTab_;
};

}  // namespace

QWidget* XbpTabPage::createWidget(QWidget* qtParent) {
    auto* page = new PageFrame(qtParent, [post = poster()] { post(EVENT_TAB_ACTIVATE); });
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
