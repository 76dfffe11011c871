/*
 * Shows a help file in a single text browser window, built on first use and kept until destroy().
 * Both ways of asking for help end in open(), which turns the topic into an anchor to scroll to. A
 * label holds only a topic id and a weak reference to its viewer, so it does not keep the viewer
 * alive. The window pointer is touched only inside runInGui() or guiCall().
 */
#include "platform/gui/xbp_help.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include "platform/gui/qt_text.h"

namespace xpp {

bool XbpHelpLabel::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpHelpLabel") || Object::isDerivedFrom(name);
}

bool XbpHelpLabel::attach(const XbpWindowRef& control) {
    if (!control) return false;
    // Stored before the widget is looked for, so a control without one still gets its link though
    // the answer is false. The label must be held by a shared_ptr for shared_from_this() to work.
    control->helpLink = Value(std::static_pointer_cast<XbpHelpLabel>(shared_from_this()));
    const QString tip = guiimpl::toQt(tipText_);
    return guiCall([&] {
        QWidget* w = control->widget();
        if (!w) return false;
        w->setToolTip(tip);
        return true;
    });
}

bool XbpHelpLabel::showHelp() const {
    auto h = helpObject.lock();
    return h && h->showHelp(id_);
}

XbpHelp::~XbpHelp() {
    destroy();
}

bool XbpHelp::isDerivedFrom(std::string_view name) const {
    return equalsIgnoreCase(name, "XbpHelp") || Object::isDerivedFrom(name);
}

void XbpHelp::destroy() {
    runInGui([&] {
        delete window_;
        // Cleared so that a second destroy(), such as the destructor's, does nothing and a later
        // open() builds a new browser.
        window_ = nullptr;
    });
}

bool XbpHelp::open(const std::string& anchor) {
    const QString file = guiimpl::toQt(helpFile_);
    const QString title = guiimpl::toQt(title_);
    const QString target = guiimpl::toQt(anchor);
    return guiCall([&] {
        if (!window_) {
            auto* b = new QTextBrowser();
            // Closing the window only hides it: window_ stays valid and the next open() shows it
            // again.
            b->setAttribute(Qt::WA_DeleteOnClose, false);
            b->resize(600, 480);
            window_ = b;
        }
        auto* b = static_cast<QTextBrowser*>(window_);
        b->setWindowTitle(title);
        const QFileInfo info(file);
        if (!info.isFile()) {
            b->setPlainText(QStringLiteral("The help file \"%1\" was not found.").arg(file));
        } else {
            b->setSource(QUrl::fromLocalFile(info.absoluteFilePath()));
            if (!target.isEmpty()) b->scrollToAnchor(target);
        }
        b->show();
        b->raise();
        return true;
    });
}

bool XbpHelp::showHelpContents() {
    return open({});
}

bool XbpHelp::showHelp(const Value& id) {
    // The number 12.7 becomes the anchor "12"; a value neither text nor number gives "", which
    // skips the scrolling.
    return open(id.isString() ? id.str() : id.isNumber() ? std::to_string(int(id.num())) : std::string());
}

bool XbpHelp::isShown() const {
    return guiCall([&] { return window_ && window_->isVisible(); });
}

std::string XbpHelp::shownText() const {
    return guiCall([&] {
        if (!window_ || !window_->isVisible()) return std::string();
        return guiimpl::fromQt(static_cast<QTextBrowser*>(window_)->toPlainText());
    });
}

}  // namespace xpp
