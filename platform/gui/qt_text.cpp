/*
 * Converts text between the application's single-byte strings and Qt's UTF-16, and translates or
 * strips the markers of selection letters. The two caption functions take the application's bytes,
 * while plainQtText starts from text already in Qt's form.
 */
#include "platform/gui/qt_text.h"

#include "platform/value/code_page.h"

namespace xpp::guiimpl {

QString toQt(std::string_view s) {
    QString out;
    out.reserve(qsizetype(s.size()));
    // Taken as unsigned, since a byte such as 0xE9 could otherwise reach the conversion as a
    // negative number.
    for (unsigned char c : s) out.append(QChar(char16_t(cp1252ToUnicode(c))));
    return out;
}

std::string fromQt(const QString& s) {
    std::string out;
    out.reserve(std::size_t(s.size()));
    // Goes by UTF-16 unit: a character stored as a surrogate pair yields two bytes.
    for (QChar qc : s) out.push_back(unicodeToCp1252(qc.unicode()));
    return out;
}

// "~Save & ~~Exit" becomes "&Save && ~Exit": the pair is tested before the single "~", or it would
// turn into two markers.
QString mnemonicToQt(std::string_view caption) {
    QString q;
    q.reserve(qsizetype(caption.size()));
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c == '&') {
            q.append(QStringLiteral("&&"));
        } else if (c == '~' && i + 1 < caption.size() && caption[i + 1] == '~') {
            q.append(u'~');
            ++i;
        } else if (c == '~') {
            q.append(u'&');
        } else {
            q.append(QChar(char16_t(cp1252ToUnicode(static_cast<unsigned char>(c)))));
        }
    }
    return q;
}

// Both marker styles are dropped, so "~Open" and "&Open" compare equal.
std::string plainCaption(std::string_view caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c == '~') {
            if (i + 1 < caption.size() && caption[i + 1] == '~') out.push_back('~'), ++i;
            continue;
        }
        if (c == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') out.push_back('&'), ++i;
            continue;
        }
        out.push_back(c);
    }
    return out;
}

// Here "~" is ordinary text and stays; only "&" marks a letter.
std::string plainQtText(const QString& text) {
    const std::string bytes = fromQt(text);
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '&') {
            if (i + 1 < bytes.size() && bytes[i + 1] == '&') out.push_back('&'), ++i;
            continue;
        }
        out.push_back(bytes[i]);
    }
    return out;
}

}  // namespace xpp::guiimpl
