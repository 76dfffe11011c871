#include "platform/gui/msg_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <future>
#include <memory>

#include "platform/gui/app_focus.h"
#include "platform/gui/qt_text.h"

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

// Shows a box in the GUI thread and waits in the calling thread for its answer. `setup` adds the buttons and
// returns, for a clicked button, the answer (`dismissed` when closed without one).
template <class Setup>
int runBox(const XbpWindowRef& owner, const std::string& text, const std::string& title,
           QMessageBox::Icon icon, Setup setup) {
    XbpWindowRef own = owner ? owner : setAppWindow();
    auto answer = std::make_shared<std::promise<int>>();
    std::future<int> result = answer->get_future();
    runInGui([&] {
        QWidget* parent = own && own->widget() ? own->widget()->window() : nullptr;
        auto* box = new QMessageBox(parent);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setIcon(icon);
        box->setWindowTitle(guiimpl::toQt(title.empty() ? std::string(kDefaultBoxTitle) : title));
        box->setText(guiimpl::toQt(text));
        box->setTextFormat(Qt::PlainText);
        box->setWindowModality(parent ? Qt::WindowModal : Qt::NonModal);
        auto decide = setup(box);
        QObject::connect(box, &QMessageBox::finished, box,
                         [box, answer, decide] { answer->set_value(decide(box->clickedButton())); });
        box->open();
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
