/*
 * Converts a source file's raw bytes to code-page text and collects its include names. SourceText
 * works line by line and sets aside include names the code page lacks; ParseIncludeLines reads the
 * others from text that must already be upper-cased, and IncludesText writes its result out as
 * include lines. No state is kept between calls: `unheld` and `includes` belong to the caller and
 * only grow, without duplicates.
 */
#include "app/project/workspace/include_lines.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/sys/disk_name.h"
#include "platform/value/text.h"
#include "platform/value/utf8.h"
#include "platform/value/value.h"

namespace zy {

namespace {

// The text still has its quotes, so inc[1] is the name's first letter: with impPrgFlag,
// "_MAIN.PRG" in quotes is dropped but "_MAIN.CH" stays.
bool Listed(const std::string& inc, bool impPrgFlag) {
    const bool ch = inc.find(".CH") != std::string::npos;
    const bool prg = inc.find(".PRG") != std::string::npos;
    if (!impPrgFlag) return ch || prg;
    return ch || (prg && !(inc.size() > 1 && inc[1] == '_'));
}

bool IsUtf8(std::string_view raw) {
    for (std::size_t i = 0; i < raw.size();) {
        if (static_cast<unsigned char>(raw[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t u = 0;
        const std::size_t n = xpp::utf8At(raw, i, u);
        // Besides rejecting the text, this keeps the loop from standing still on a zero length.
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// The include name of an "#include" line (any letter case), "" when it holds none.
std::string IncludeName(std::string_view line) {
    constexpr std::string_view kWord = "#INCLUDE";
    const std::size_t at = xpp::upperAscii(line).find(kWord);
    if (at == std::string::npos) return {};
    // Only the search uses the upper-cased copy; the name is cut from `line` itself and keeps its
    // letter case.
    std::string name = xpp::alltrim(line.substr(at + kWord.size()));
    for (const auto& [open, close] : {std::pair{'"', '"'}, std::pair{'\'', '\''}, std::pair{'[', ']'}})
        if (name.size() >= 2 && name.front() == open && name.back() == close)
            name = name.substr(1, name.size() - 2);
    return name;
}

}  // namespace

std::string SourceText(std::string_view raw, std::vector<std::string>& unheld) {
    if (!IsUtf8(raw)) return std::string(raw);
    std::string out;
    out.reserve(raw.size());
    for (std::size_t start = 0; start < raw.size();) {
        std::size_t end = raw.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = raw.size();
        const std::string_view line = raw.substr(start, end - start);
        if (const std::optional<std::string> text = xpp::fromDiskName(line)) {
            out += *text;
        } else if (const std::string name = IncludeName(line); !name.empty()) {
            if (std::find(unheld.begin(), unheld.end(), name) == unheld.end()) unheld.push_back(name);
        } else {
            out += xpp::shownDiskName(line);
        }
        std::size_t next = end;
        while (next < raw.size() && (raw[next] == '\r' || raw[next] == '\n') && next - end < 2) ++next;
        // Copies up to two line-end characters, so CR LF stays together. A left-out include line
        // still leaves its line end, which keeps the line count unchanged.
        out.append(raw.substr(end, next - end));
        start = next;
    }
    return out;
}

std::vector<std::string> ParseIncludeLines(std::string_view text, bool impPrgFlag,
                                           std::vector<std::string>& includes) {
    constexpr std::string_view kWord = "#INCLUDE";
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(kWord, start);
        if (at == std::string_view::npos) break;
        // Skips the word and the one character after it; at the end of the text this lies past the
        // end, hence the clamp in `from`.
        std::size_t pos = at + kWord.size() + 1;
        const std::size_t from = std::min(pos, text.size());
        while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n') ++pos;
        std::string inc = xpp::alltrim(text.substr(from, pos < from ? 0 : pos - from));
        if (std::find(includes.begin(), includes.end(), inc) == includes.end() && Listed(inc, impPrgFlag))
            includes.push_back(inc);
        // Every include text is returned, repeated, empty or unlisted ones too; only `includes` is
        // filtered.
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
