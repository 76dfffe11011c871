#include "platform/gui/qt_text.h"

namespace xpp::guiimpl {

namespace {

// Unicode code points of the bytes 0x80..0x9F; 0 where Windows-1252 leaves the byte undefined (kept as is).
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

QString toQt(std::string_view s) {
    QString out;
    out.reserve(qsizetype(s.size()));
    for (unsigned char c : s) {
        if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] != 0)
            out.append(QChar(kHigh[c - 0x80]));
        else
            out.append(QChar(char16_t(c)));
    }
    return out;
}

std::string fromQt(const QString& s) {
    std::string out;
    out.reserve(std::size_t(s.size()));
    for (QChar qc : s) {
        const char16_t u = qc.unicode();
        if (u < 0x100 && (u < 0x80 || u >= 0xA0 || kHigh[u - 0x80] == 0)) {
            out.push_back(char(u));
            continue;
        }
        char mapped = '?';
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u) mapped = char(0x80 + i);
        out.push_back(mapped);
    }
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
