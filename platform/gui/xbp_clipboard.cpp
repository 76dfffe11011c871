/*
 * Gives the program the system clipboard by running each access to Qt's clipboard in the GUI
 * thread and bringing back plain copies. Text is converted between Qt's Unicode and the program's
 * code page on the way. The open flag belongs to the object and gates reading, writing and
 * clearing the text, while the format list can be asked for at any time.
 */
#include "platform/gui/xbp_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <map>
#include <mutex>
#include <vector>

#include "platform/gui/gui_thread.h"
#include "platform/gui/qt_text.h"
#include "platform/sys/lasting.h"
#include "platform/value/code_page.h"

namespace xpp {

bool XbpClipboard::open() {
    // Only this object's flag changes; the system clipboard is not locked, so its content may
    // change between two calls.
    open_ = true;
    return true;
}

bool XbpClipboard::close() {
    open_ = false;
    return true;
}

namespace {

// Program-wide, as the clipboard: the numbers given to formats other than text and pictures.
std::mutex gFormatMutex;
Lasting<std::map<std::string, int>> gFormatNumbers;

int numberOfFormat(const std::string& mimeType) {
    std::lock_guard lock(gFormatMutex);
    // The map's size is read before the insertion, so the first type gets 0xC000 and the second
    // 0xC001. Entries are not removed, which keeps the numbers unique; a known type keeps the one
    // it has.
    auto [it, added] =
        gFormatNumbers->try_emplace(mimeType, kClipboardNamedFormats + int(gFormatNumbers->size()));
    return it->second;
}

bool isTextFormat(const QString& f) {
    return f == QStringLiteral("text/plain") || f.startsWith("text/plain;");
}
bool isPictureFormat(const QString& f) {
    return f.startsWith(QStringLiteral("image/")) || f == QStringLiteral("application/x-qt-image");
}

}  // namespace

Value XbpClipboard::queryFormats() const {
    struct Held {
        bool text = false, picture = false;
        std::vector<std::string> others;
    };
    const Held held = guiCall([] {
        Held h;
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        if (!m) return h;
        h.text = m->hasText();
        h.picture = m->hasImage();
        // One text or picture is often offered under several MIME types. They are left out here so
        // that each kind gives one entry: text/plain, text/plain;charset=utf-8 and text/html
        // become 1 and one named number.
        for (const QString& f : m->formats())
            if (!isTextFormat(f) && !isPictureFormat(f)) h.others.push_back(f.toStdString());
        return h;
    });
    Array formats;
    if (held.text) formats.emplace_back(int(XBPCLPBRD_TEXT));
    if (held.picture) formats.emplace_back(int(XBPCLPBRD_BITMAP));
    for (const std::string& f : held.others) formats.emplace_back(numberOfFormat(f));
    return Value::array(std::move(formats));
}

Value XbpClipboard::getBuffer(int format, std::string* unheld) const {
    // Cleared before the early return, so a caller never reads the letters of an earlier call.
    if (unheld) unheld->clear();
    if (!open_ || format != XBPCLPBRD_TEXT) return {};
    struct R {
        bool has = false;
        std::string text, unheld;
    };
    const R r = guiCall([] {
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        if (!m || !m->hasText()) return R{};
        const QString text = m->text();
        // Checked before the conversion, on whole code points (UTF-32), so that one missing letter
        // refuses the entire text.
        std::string lacking = unheldLetters(text.toStdU32String());
        if (!lacking.empty()) return R{false, {}, std::move(lacking)};
        return R{true, guiimpl::fromQt(text), {}};
    });
    if (unheld) *unheld = r.unheld;
    // An empty text on the clipboard comes back as "", which differs from NIL.
    return r.has ? Value(r.text) : Value();
}

bool XbpClipboard::setBuffer(const Value& data, int format) {
    if (!open_ || format != XBPCLPBRD_TEXT || !data.isString()) return false;
    const std::string text = data.str();
    // The lambda refers to the local text, so that text has to live until the GUI call has run.
    runInGui([&] { QGuiApplication::clipboard()->setText(guiimpl::toQt(text)); });
    return true;
}

bool XbpClipboard::clear() {
    if (!open_) return false;
    runInGui([] { QGuiApplication::clipboard()->clear(); });
    return true;
}

}  // namespace xpp
