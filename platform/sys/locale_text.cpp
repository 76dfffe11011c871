/*
 * Converts text in the locale's encoding to the program's one-byte strings, decoding only when the
 * locale's codeset is UTF-8.
 */
#include "platform/sys/locale_text.h"

#include <langinfo.h>

#include <cstdint>

#include "platform/value/code_page.h"
#include "platform/value/text.h"
#include "platform/value/utf8.h"

namespace xpp {

namespace {

bool localeIsUtf8() {
    const std::string codeset = upper(nl_langinfo(CODESET));
    return codeset == "UTF-8" || codeset == "UTF8";
}

}  // namespace

std::string fromLocaleText(std::string_view bytes) {
    if (!localeIsUtf8()) return std::string(bytes);
    std::string out;
    // Each pass below consumes at least one byte and appends exactly one, so the result never
    // outgrows the input.
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
            out.push_back(bytes[i++]);
            continue;
        }
        char32_t u = 0;
        const std::size_t n = utf8At(bytes, i, u);
        if (n == 0) {
            // Stepping over one byte keeps the loop from stalling on a malformed sequence.
            out.push_back(bytes[i++]);
            continue;
        }
        out.push_back(unicodeToCp1252(u));
        i += n;
    }
    return out;
}

}  // namespace xpp
