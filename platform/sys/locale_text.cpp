#include "platform/sys/locale_text.h"

#include <langinfo.h>

#include <cstdint>

#include "platform/value/code_page.h"
#include "platform/value/text.h"

namespace xpp {

namespace {

bool localeIsUtf8() {
    const std::string codeset = upper(nl_langinfo(CODESET));
    return codeset == "UTF-8" || codeset == "UTF8";
}

// The length of the UTF-8 sequence starting at `at` and its code point; 0 when none starts there.
std::size_t utf8At(std::string_view s, std::size_t at, char32_t& u) {
    const auto b = [&s](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t lead = b(at);
    std::size_t n = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2, u = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, u = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4, u = lead & 0x07;
    } else {
        return 0;
    }
    if (at + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(at + i) & 0xC0) != 0x80) return 0;
        u = (u << 6) | (b(at + i) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (u < least[n] || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
    return n;
}

}  // namespace

std::string fromLocaleText(std::string_view bytes) {
    if (!localeIsUtf8()) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
            out.push_back(bytes[i++]);
            continue;
        }
        char32_t u = 0;
        const std::size_t n = utf8At(bytes, i, u);
        if (n == 0) {
            out.push_back(bytes[i++]);
            continue;
        }
        out.push_back(unicodeToCp1252(u));
        i += n;
    }
    return out;
}

}  // namespace xpp
