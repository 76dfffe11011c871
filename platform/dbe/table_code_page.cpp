/*
 * Works out which code page a table's text is in from two declarations, and reads and writes the
 * small text file that holds one of them. codePageMarkOf() collects both from disk without
 * interpreting them; tableCodePage() then decides, trying the companion file's text first, then
 * the header byte, then the program's own code page. In both lookups 0 means that nothing usable
 * was named, which is what lets the decision fall through to the next source.
 */
#include "platform/dbe/table_code_page.h"

#include <utility>

#include "platform/dbe/os_file.h"
#include "platform/dbe/table_path.h"
#include "platform/sys/error.h"
#include "platform/value/code_page.h"

namespace xpp {

namespace {

// A ".cpg" file holds a name of a few characters; anything longer is no such name.
constexpr std::size_t kCpgLimit = 64;

// `text` without white space, its ASCII letters upper-cased (whatever the locale).
std::string upperTrimmed(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f') continue;
        out.push_back(c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
    }
    return out;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The header's code page bytes and the code pages they name (FORMAT.md, "Code page bytes").
constexpr std::pair<std::uint8_t, int> kMarks[] = {
    {0x01, 437},   {0x02, 850},  {0x03, 1252}, {0x04, 10000}, {0x64, 852},  {0x65, 866},   {0x66, 865},
    {0x67, 861},   {0x68, 895},  {0x69, 620},  {0x6A, 737},   {0x6B, 857},  {0x78, 950},   {0x79, 949},
    {0x7A, 936},   {0x7B, 932},  {0x7C, 874},  {0x7D, 1255},  {0x7E, 1256}, {0x96, 10007}, {0x97, 10029},
    {0x98, 10006}, {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254},  {0xCB, 1253},
};

}  // namespace

int codePageOfMark(std::uint8_t mark) {
    for (const auto& [byte, cp] : kMarks)
        if (byte == mark) return cp;
    return 0;
}

int codePageOfCpg(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
    std::string s = upperTrimmed(text);
    if (s == "UTF-8" || s == "UTF8" || s == "65001") return kCodePageUtf8;
    // At most one prefix is removed, and blanks inside the text are already gone: "ansi 1251"
    // arrives here as "ANSI1251" and leaves "1251".
    for (const std::string_view prefix : {"ANSI", "OEM", "WINDOWS-", "CP", "IBM"}) {
        if (startsWith(s, prefix)) {
            s.erase(0, prefix.size());
            break;
        }
    }
    // At most five digits get past this test, so std::stoi can neither throw nor overflow. The
    // number is not looked up: "99999" is returned as it stands.
    if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(s);
}

int tableCodePage(const CodePageMark& mark) {
    if (mark.cpg)
        if (const int cp = codePageOfCpg(*mark.cpg)) return cp;
    if (const int cp = codePageOfMark(mark.headerByte)) return cp;
    return kCodePageProgram;
}

CodePageMark codePageMarkOf(const std::string& tablePath) {
    int err = 0;
    OsFile f = OsFile::open(tablePath, false, err);
    if (!f.isOpen()) raiseFileError(XPP_ERR_OPEN, err, tablePath, "open");
    CodePageMark mark;
    char header[32] = {};
    // A read of fewer than 32 bytes leaves headerByte at 0, so a file cut short declares no code
    // page here.
    if (f.readAt(0, header, sizeof header) == sizeof header) mark.headerByte = std::uint8_t(header[29]);
    mark.cpg = readCpgFile(tablePath);
    return mark;
}

std::string cpgPathFor(const std::string& tablePath) {
    return findFile(companionPath(tablePath, "cpg"));
}

std::optional<std::string> readCpgFile(const std::string& tablePath) {
    const std::string path = cpgPathFor(tablePath);
    if (!fileExists(path)) return std::nullopt;
    int err = 0;
    OsFile f = OsFile::open(path, false, err);
    if (!f.isOpen()) raiseFileError(XPP_ERR_OPEN, err, path, "open");
    std::string text(kCpgLimit, '\0');
    // Cut to the bytes really read: NUL padding left at the end would fail the digit check in
    // codePageOfCpg().
    text.resize(f.readAt(0, text.data(), text.size()));
    return text;
}

void writeCpgFile(const std::string& tablePath, std::string_view text) {
    const std::string path = companionPath(tablePath, "cpg");
    int err = 0;
    OsFile f = OsFile::create(path, err);
    if (!f.isOpen()) raiseFileError(XPP_ERR_CREATE, err, path, "DBCREATE");
    f.writeAt(0, text.data(), text.size());
}

}  // namespace xpp
