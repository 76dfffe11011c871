#include "platform/gui/xbp_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "platform/gui/gui_thread.h"
#include "platform/gui/qt_text.h"

namespace xpp {

bool XbpClipboard::open() {
    open_ = true;
    return true;
}

bool XbpClipboard::close() {
    open_ = false;
    return true;
}

Value XbpClipboard::queryFormats() const {
    const bool hasText = guiCall([] {
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        return m && m->hasText();
    });
    return hasText ? Value::array({Value(int(XBPCLPBRD_TEXT))}) : Value::array();
}

Value XbpClipboard::getBuffer(int format) const {
    if (!open_ || format != XBPCLPBRD_TEXT) return {};
    struct R {
        bool has = false;
        std::string text;
    };
    const R r = guiCall([] {
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        if (!m || !m->hasText()) return R{};
        return R{true, guiimpl::fromQt(m->text())};
    });
    return r.has ? Value(r.text) : Value();
}

bool XbpClipboard::setBuffer(const Value& data, int format) {
    if (!open_ || format != XBPCLPBRD_TEXT || !data.isString()) return false;
    const std::string text = data.str();
    runInGui([&] { QGuiApplication::clipboard()->setText(guiimpl::toQt(text)); });
    return true;
}

bool XbpClipboard::clear() {
    if (!open_) return false;
    runInGui([] { QGuiApplication::clipboard()->clear(); });
    return true;
}

}  // namespace xpp
