#include "platform/gui/msg_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <future>
#include <memory>
#include <utility>

#include "platform/gui/app_focus.h"
#include "platform/gui/qt_text.h"
#include "platform/gui/thread_modal_window.h"
#include "platform/gui/thread_windows.h"
#include "platform/gui/window_frame.h"
#include "platform/sys/thread_id.h"

namespace xpp {

namespace {

struct ButtonDef {
    QMessageBox::StandardButton qt;
    int answer;
};

std::vector<ButtonDef> buttonSet(int buttons) {
    switch (buttons) {
        case MBOX_OKCANCEL:
            return {{QMessageBox::Ok, MBOX_RET_OK}, {QMessageBox::Cancel, MBOX_RET_CANCEL}};
        case MBOX_ABORTRETRYIGNORE:
            return {{QMessageBox::Abort, MBOX_RET_ABORT},
                    {QMessageBox::Retry, MBOX_RET_RETRY},
                    {QMessageBox::Ignore, MBOX_RET_IGNORE}};
        case MBOX_YESNOCANCEL:
            return {{QMessageBox::Yes, MBOX_RET_YES},
                    {QMessageBox::No, MBOX_RET_NO},
                    {QMessageBox::Cancel, MBOX_RET_CANCEL}};
        case MBOX_YESNO:
            return {{QMessageBox::Yes, MBOX_RET_YES}, {QMessageBox::No, MBOX_RET_NO}};
        case MBOX_RETRYCANCEL:
            return {{QMessageBox::Retry, MBOX_RET_RETRY}, {QMessageBox::Cancel, MBOX_RET_CANCEL}};
        default:
            return {{QMessageBox::Ok, MBOX_RET_OK}};
    }
}

QMessageBox::Icon iconOf(int style) {
    switch (style & 0xFF) {
        case MBOX_ICON_STOP:
            return QMessageBox::Critical;
        case MBOX_ICON_QUESTION:
            return QMessageBox::Question;
        case MBOX_ICON_EXCLAMATION:
            return QMessageBox::Warning;
        case MBOX_ICON_INFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

// A message box at least as wide as its title needs in the window manager's title bar, so that the title is
// never cut.
class Box : public QMessageBox {
  public:
    using QMessageBox::QMessageBox;

  protected:
    void showEvent(QShowEvent* e) override {
        // The box sizes itself to its layout as it shows: the text's line is given the room the title needs.
        const int need = titleWidth();
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (label && layout()) {
            layout()->activate();
            const int others = layout()->totalMinimumSize().width() - label->minimumSizeHint().width();
            if (need - others > label->sizeHint().width()) label->setMinimumWidth(need - others);
        }
        QMessageBox::showEvent(e);
        if (width() >= need) return;
        QLayout* l = layout();
        const int height = l && l->hasHeightForWidth()
                               ? std::max(l->totalHeightForWidth(need), this->height())
                               : this->height();
        setFixedSize(need, height);
        adjustPosition(parentWidget());  // centred again, at the new width
    }

  private:
    // The title in a bold face as title bars draw it, plus the frame's own parts: its icon and buttons, each
    // about as wide as the title bar is high, and its borders. No wider than the screen's work area.
    int titleWidth() {
        QFont bold = font();
        bold.setBold(true);
        const int text = QFontMetrics(bold).horizontalAdvance(windowTitle());
        const QMargins frame = guiimpl::frameMargins(this);
        const int bar = std::max(frame.top(), QFontMetrics(bold).height() + 8);
        int need = text + 5 * bar;
        if (const QScreen* s = screen())
            need = std::min(need, s->availableGeometry().width() - frame.left() - frame.right());
        return need;
    }
};

// Shows a box in the GUI thread and waits in the calling thread for its answer. `setup` adds the buttons and
// returns, for a clicked button, the answer (`dismissed` when closed without one). A box with an owner stands
// above the window the user works in (the owner, or the thread's modal dialog up over it), is centred on it,
// and keeps the calling thread's windows from input until it is answered; windows of other threads (the
// utility window beside an editor) go on working.
template <class Setup>
int runBox(const XbpWindowRef& owner, const std::string& text, const std::string& title,
           QMessageBox::Icon icon, Setup setup) {
    XbpWindowRef own = owner ? owner : setAppWindow();
    const int thread = threadId();
    auto answer = std::make_shared<std::promise<int>>();
    std::future<int> result = answer->get_future();
    runInGui([&] {
        QWidget* ownerTop = own && own->widget() ? own->widget()->window() : nullptr;
        // A box no one owns belongs to the window the user asked from: one of the thread's own is its parent,
        // as an owner is; one of another thread (the window that started the thread) only keeps it above.
        bool ofThread = true;
        QWidget* asker = ownerTop ? ownerTop : guiimpl::askingWindow(thread, &ofThread);
        QWidget* above = asker ? guiimpl::stackingParent(thread, asker) : nullptr;
        QWidget* parent = ofThread ? above : nullptr;
        auto* box = new Box(parent);
        if (above && !parent) {
            box->winId();
            above->winId();
            if (box->windowHandle() && above->windowHandle())
                box->windowHandle()->setTransientParent(above->windowHandle());
        }
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setIcon(icon);
        box->setWindowTitle(guiimpl::toQt(title.empty() ? std::string(kDefaultBoxTitle) : title));
        box->setText(guiimpl::toQt(text));
        box->setTextFormat(Qt::PlainText);
        // A message box makes itself application-modal: the thread's own blocking takes its place.
        box->setWindowModality(Qt::NonModal);
        box->setProperty(kModalBoxProperty, above != nullptr);
        auto modal = std::make_shared<guiimpl::ThreadModalWindow>(box, thread, above);
        auto decide = setup(box);
        QObject::connect(box, &QMessageBox::finished, box, [box, answer, decide, modal] {
            // (Enter, then Esc typed right behind it: the first answer stands.)
            if (!modal->end()) return;
            answer->set_value(decide(box->clickedButton()));
        });
        box->show();
    });
    return result.get();
}

}  // namespace

int confirmBox(const XbpWindowRef& owner, const std::string& text, const std::string& title, int buttons,
               int style) {
    const auto defs = buttonSet(buttons);
    return runBox(owner, text, title, iconOf(style), [defs](QMessageBox* box) {
        QMessageBox::StandardButtons set;
        for (const ButtonDef& d : defs) set |= d.qt;
        box->setStandardButtons(set);
        box->setDefaultButton(defs.front().qt);
        int dismissed = defs.back().answer;
        for (const ButtonDef& d : defs)
            if (d.answer == MBOX_RET_CANCEL) dismissed = d.answer;
        return [defs, dismissed, box](QAbstractButton* clicked) {
            for (const ButtonDef& d : defs)
                if (clicked && box->button(d.qt) == clicked) return d.answer;
            return dismissed;
        };
    });
}

void msgBox(const std::string& text, const std::string& title) {
    confirmBox(nullptr, text, title, MBOX_OK, MBOX_ICON_NONE);
}

int alert(const std::string& text, const std::vector<std::string>& captions, const std::string& title) {
    const std::vector<std::string> names = captions.empty() ? std::vector<std::string>{"Ok"} : captions;
    return runBox(nullptr, text, title, QMessageBox::Warning, [names](QMessageBox* box) {
        auto buttons = std::make_shared<std::vector<QPointer<QAbstractButton>>>();
        for (const std::string& n : names)
            buttons->push_back(
                QPointer<QAbstractButton>(box->addButton(guiimpl::mnemonicToQt(n), QMessageBox::AcceptRole)));
        box->setEscapeButton(static_cast<QAbstractButton*>(nullptr));
        return [buttons](QAbstractButton* clicked) {
            for (std::size_t i = 0; i < buttons->size(); ++i)
                if (clicked && (*buttons)[i] == clicked) return int(i + 1);
            return 0;
        };
    });
}

}  // namespace xpp
