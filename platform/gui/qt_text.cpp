#include "platform/gui/qt_text.h"

#include "platform/value/code_page.h"

namespace xpp::guiimpl {

QString toQt(std::string_view s) {
    QString out;
    out.reserve(qsizetype(s.size()));
    for (unsigned char c : s) out.append(QChar(char16_t(cp1252ToUnicode(c))));
    return out;
}

std::string fromQt(const QString& s) {
    std::string out;
    out.reserve(std::size_t(s.size()));
    for (QChar qc : s) out.push_back(unicodeToCp1252(qc.unicode()));
    return out;
}

QString mnemonicToQt(std::string_view caption) {
    QString q = toQt(caption);
    q.replace(u'&', QStringLiteral("&&"));
    q.replace(u'~', u'&');
    return q;
}

std::string plainCaption(std::string_view caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c == '~') continue;
        if (c == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') out.push_back('&'), ++i;
            continue;
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace xpp::guiimpl
