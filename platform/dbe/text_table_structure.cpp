/*
 * Converts between a field list and its text form, one comma-separated line per field. Reading
 * splits the text into rows, has validateStructure() check them as it would a structure array, and
 * lets layoutOf() compute the offsets, which are not stored in the file. A missing file is a
 * normal result; a malformed one raises.
 */
#include "platform/dbe/text_table_structure.h"

#include <cerrno>
#include <cstdio>

#include "platform/dbe/os_file.h"
#include "platform/dbe/table_path.h"
#include "platform/dbe/table_structure.h"
#include "platform/sys/error.h"
#include "platform/sys/path.h"

namespace xpp {

std::string structurePath(const std::string& tablePath, std::string_view ext, bool creating) {
    std::string e(ext);
    if (!e.empty() && e.front() != '.') e.insert(0, ".");
    std::size_t slash = tablePath.find_last_of('/');
    // A point counts as the start of an extension only after the last slash: "v1.2/sales" keeps
    // its whole path and becomes "v1.2/sales.sdt".
    std::size_t dot = tablePath.find_last_of('.');
    std::string base = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                           ? tablePath.substr(0, dot)
                           : tablePath;
    return creating ? creationPath(base + e) : findFile(base + e);
}

TableLayout layoutOf(std::vector<FieldDesc> fields) {
    TableLayout l;
    // Fields of 10 and 5 bytes get offsets 1 and 11, and the record length is 16.
    std::uint32_t offset = 1;
    for (FieldDesc& f : fields) {
        f.offset = offset;
        offset += f.len;
    }
    l.fields = std::move(fields);
    l.recordLength = offset;
    return l;
}

void writeStructureFile(const std::string& path, const std::vector<FieldDesc>& fields) {
    std::string text;
    for (const FieldDesc& f : fields) {
        text +=
            f.name + "," + std::string(1, f.type) + "," + std::to_string(f.len) + "," + std::to_string(f.dec);
        text += "\r\n";
    }
    int err = 0;
    OsFile out = OsFile::create(path, err);
    if (!out.isOpen()) raiseFileError(XPP_ERR_CREATE, err, path, "create");
    out.writeAt(0, text.data(), text.size());
}

std::optional<TableLayout> readStructureFile(const std::string& path) {
    if (!fileExists(path)) return std::nullopt;
    int err = 0;
    OsFile in = OsFile::open(path, false, err);
    if (!in.isOpen()) raiseFileError(XPP_ERR_OPEN, err, path, "open");
    std::string text(std::size_t(in.size()), '\0');
    text.resize(in.readAt(0, text.data(), text.size()));
    Array rows;
    std::size_t start = 0;
    // Does not return, and the code below relies on that: parts[0] to parts[3] are used without a
    // further check.
    auto bad = [&](const std::string& why) {
        ErrorRef e = makeError(XPP_ERR_CORRUPT, 0, "Invalid structure file: " + why, "DBUSEAREA");
        e->fileName = path;
        e->subSystem = "DBFDBE";
        raiseFatal(e);
    };
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Skips a whole run of CR and LF, so CR LF counts as one break and empty lines vanish.
        start = text.find_first_not_of("\r\n", end);
        if (start == std::string::npos) start = text.size();
        if (line.find_first_not_of(' ') == std::string::npos) continue;
        std::vector<std::string> parts;
        // Empty parts are kept: "A,C,,0" still has four, and its missing length is then refused as
        // a number.
        for (std::size_t p = 0;;) {
            std::size_t c = line.find(',', p);
            parts.push_back(line.substr(p, c == std::string::npos ? std::string::npos : c - p));
            if (c == std::string::npos) break;
            p = c + 1;
        }
        if (parts.size() != 4) bad("a line is not NAME,TYPE,LEN,DEC");
        // strtol stops at the first character it cannot use, so "10x" is refused because text
        // remains. Empty text needs its own test, as nothing remains there either.
        auto number = [&](const std::string& s) {
            char* end = nullptr;
            errno = 0;
            long v = std::strtol(s.c_str(), &end, 10);
            if (s.empty() || *end != '\0' || errno != 0 || v < 0) bad("bad length or decimals");
            return double(v);
        };
        rows.push_back(Value::array(
            {Value(parts[0]), Value(parts[1]), Value(number(parts[2])), Value(number(parts[3]))}));
    }
    if (rows.empty()) bad("no fields");
    return layoutOf(validateStructure(Value::array(std::move(rows)), "CNDL"));
}

}  // namespace xpp
