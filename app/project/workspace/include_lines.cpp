#include "app/project/workspace/include_lines.h"

#include <algorithm>

#include "platform/value/text.h"

namespace zy {

namespace {

bool Listed(const std::string& inc, bool impPrgFlag) {
    const bool ch = inc.find(".CH") != std::string::npos;
    const bool prg = inc.find(".PRG") != std::string::npos;
    if (!impPrgFlag) return ch || prg;
    return ch || (prg && !(inc.size() > 1 && inc[1] == '_'));
}

}  // namespace

std::vector<std::string> ParseIncludeLines(std::string_view text, bool impPrgFlag,
                                           std::vector<std::string>& includes) {
    constexpr std::string_view kWord = "#INCLUDE";
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(kWord, start);
        if (at == std::string_view::npos) break;
        std::size_t pos = at + kWord.size() + 1;
        const std::size_t from = std::min(pos, text.size());
        while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') ++pos;
        std::string inc = xpp::alltrim(text.substr(from, pos < from ? 0 : pos - from));
        if (std::find(includes.begin(), includes.end(), inc) == includes.end() && Listed(inc, impPrgFlag))
            includes.push_back(inc);
        lines.push_back(std::move(inc));
        start = pos + 1;
    }
    return lines;
}

std::string IncludesText(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += "#include " + line + "\r\n";
    return out;
}

}  // namespace zy
