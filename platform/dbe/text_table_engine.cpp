/*
 * Turns the settings into codec tokens, finds or derives the table's layout, and hands both to
 * TextTable, which serves the records. open() builds the codec before any derivation, because
 * deriving needs its record separator and, for delimited text, its splitting. An existing
 * structure file takes precedence over the data, and an invalid one raises instead of falling back
 * to a derived layout. The engine itself holds no state but its kind.
 */
#include "platform/dbe/text_table_engine.h"

#include <algorithm>
#include <cerrno>

#include "platform/dbe/del_codec.h"
#include "platform/dbe/engine_registry.h"
#include "platform/dbe/os_file.h"
#include "platform/dbe/sdf_codec.h"
#include "platform/dbe/table_file_open.h"
#include "platform/dbe/text_table.h"
#include "platform/dbe/text_table_structure.h"
#include "platform/sys/error.h"
#include "platform/value/text.h"

namespace xpp {

namespace {

constexpr std::uint32_t kMaxText = 65000;  // the widest C field a table holds
constexpr std::uint32_t kMaxNumber = 20;

// A setting that holds no string gives way to the engine's default, but an empty string is
// returned as it stands, so callers check before taking its first character.
std::string textSetting(std::string_view engine, int item, const TextTableEngine& e) {
    Value v = dbeSetting(engine, item);
    if (v.isString()) return v.str();
    Value d = e.defaultInfo(item);
    return d.strOrEmpty();
}

// Replaces only the characters the token has: "YN" sets both, "Y" leaves the false character as it
// was, and an empty token changes nothing.
void logicalChars(const std::string& token, char& t, char& f) {
    if (token.size() >= 1) t = token[0];
    if (token.size() >= 2) f = token[1];
}

SdfTokens sdfTokens(const TextTableEngine& e) {
    SdfTokens k;
    std::string dec = textSetting("SDFDBE", SDFDBE_DECIMAL_TOKEN, e);
    if (!dec.empty()) k.decimal = dec[0];
    logicalChars(textSetting("SDFDBE", SDFDBE_LOGICAL_TOKEN, e), k.logicalTrue, k.logicalFalse);
    return k;
}

// An empty record or field token is replaced, so that the codec gets a non-empty one; an empty
// delimiter is passed on.
DelTokens delTokens(const TextTableEngine& e) {
    DelTokens k;
    k.record = textSetting("DELDBE", DELDBE_RECORD_TOKEN, e);
    if (k.record.empty()) k.record = "\r\n";
    k.field = textSetting("DELDBE", DELDBE_FIELD_TOKEN, e);
    if (k.field.empty()) k.field = ",";
    k.delimiter = textSetting("DELDBE", DELDBE_DELIMITER_TOKEN, e);
    std::string dec = textSetting("DELDBE", DELDBE_DECIMAL_TOKEN, e);
    if (!dec.empty()) k.decimal = dec[0];
    logicalChars(textSetting("DELDBE", DELDBE_LOGICAL_TOKEN, e), k.logicalTrue, k.logicalFalse);
    return k;
}

FieldDesc field(std::string name, char type, std::uint32_t len, std::uint32_t dec = 0) {
    FieldDesc f;
    f.name = std::move(name);
    f.type = type;
    f.len = len;
    f.dec = dec;
    return f;
}

// The width starts at 1, so data without lines still yields a one-byte field. Lines of 12 and 30
// characters give C 30 and a record of 31 bytes, delete flag included.
TableLayout deriveSdf(const std::string& data, const std::string& separator) {
    std::size_t end = 0;
    bool terminated = true;
    std::uint32_t width = 1;
    for (std::string_view line : splitLines(data, separator, end, terminated))
        width = std::max<std::uint32_t>(width, std::uint32_t(std::min<std::size_t>(line.size(), kMaxText)));
    return layoutOf({field("LINE", 'C', width)});
}

TableLayout deriveDel(const std::string& data, const DelCodec& codec, const std::string& separator,
                      const std::string& types) {
    std::size_t end = 0;
    bool terminated = true;
    struct Col {
        std::uint32_t width = 1, intDigits = 1, dec = 0;
    };
    // Every column is measured for all types in one pass; the type letters are applied afterwards.
    std::vector<Col> cols;
    for (std::string_view line : splitLines(data, separator, end, terminated)) {
        std::vector<std::string_view> values = codec.split(line);
        if (values.size() > cols.size()) cols.resize(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            std::string_view v = values[i];
            while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
            while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
            Col& c = cols[i];
            c.width =
                std::max<std::uint32_t>(c.width, std::uint32_t(std::min<std::size_t>(v.size(), kMaxText)));
            // Either mark counts as the point, whatever the decimal token is. "-12.50" has it at
            // offset 3: 3 places before it, sign included, and 2 decimals.
            std::size_t point = v.find_first_of(".,");
            std::uint32_t whole = std::uint32_t(point == std::string_view::npos ? v.size() : point);
            c.intDigits = std::max(c.intDigits, std::max<std::uint32_t>(whole, 1));
            if (point != std::string_view::npos) c.dec = std::max(c.dec, std::uint32_t(v.size() - point - 1));
        }
    }
    std::vector<FieldDesc> fields;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        // Letters match by position and in either case; columns past the end of the string, or
        // with another letter than N, D or L, become C.
        char t = i < types.size() ? asciiUpper(types[i]) : 'C';
        std::string name = "F" + std::to_string(i + 1);
        const Col& c = cols[i];
        switch (t) {
            case 'N': {
                // The two measures may come from different lines: "-12.5" and "3.125" give 3
                // places and 3 decimals, so length 3 + 3 + 1 = 7. Capping the decimals at 18
                // leaves room for the point and one digit within 20.
                std::uint32_t dec = std::min<std::uint32_t>(c.dec, kMaxNumber - 2);
                std::uint32_t len = c.intDigits + (dec ? dec + 1 : 0);
                len = std::min(std::max(len, dec ? dec + 2 : 1u), kMaxNumber);
                fields.push_back(field(name, 'N', len, dec));
                break;
            }
            case 'D':
                fields.push_back(field(name, 'D', 8));
                break;
            case 'L':
                fields.push_back(field(name, 'L', 1));
                break;
            default:
                fields.push_back(field(name, 'C', c.width));
                break;
        }
    }
    // Data without lines has no columns, yet the layout still gets one field.
    if (fields.empty()) fields.push_back(field("F1", 'C', 1));
    return layoutOf(std::move(fields));
}

}  // namespace

Value TextTableEngine::defaultInfo(int item) const {
    if (kind_ == TextKind::Sdf) {
        switch (item) {
            case SDFDBE_STRUCTURE_EXT:
                return Value(std::string(".sdt"));
            case SDFDBE_DECIMAL_TOKEN:
                return Value(std::string("."));
            case SDFDBE_LOGICAL_TOKEN:
                return Value(std::string("TF"));
            case SDFDBE_AUTOCREATION:
                return Value(false);
            default:
                return {};
        }
    }
    switch (item) {
        case DELDBE_MODE:
            return Value(2);
        case DELDBE_RECORD_TOKEN:
            return Value(std::string("\r\n"));
        case DELDBE_FIELD_TOKEN:
            return Value(std::string(","));
        case DELDBE_DECIMAL_TOKEN:
            return Value(std::string("."));
        case DELDBE_DELIMITER_TOKEN:
            return Value(std::string("\""));
        case DELDBE_LOGICAL_TOKEN:
            return Value(std::string("TF"));
        case DELDBE_MAX_BUFFERSIZE:
            return Value(65535);
        case DELDBE_FIELD_TYPES:
            return Value(std::string());
        default:
            return {};
    }
}

// create() and open() both name the file through here. For SDF the extension is a setting, so
// changing it between the two makes open() look for a different file.
std::string TextTableEngine::structureFileOf(const std::string& path, bool creating) const {
    if (kind_ == TextKind::Sdf)
        return structurePath(path, textSetting("SDFDBE", SDFDBE_STRUCTURE_EXT, *this), creating);
    return structurePath(path, ".dst", creating);
}

std::unique_ptr<DataComponent> TextTableEngine::open(const std::string& path, const OpenMode& mode,
                                                     bool& shareConflict) {
    std::string structFile = structureFileOf(path);
    std::optional<TableLayout> layout = readStructureFile(structFile);
    std::unique_ptr<TextTableCodec> codec;
    if (kind_ == TextKind::Sdf) {
        codec = std::make_unique<SdfCodec>(sdfTokens(*this));
        if (!layout) {
            layout = deriveSdf(TextTable::readAll(path), codec->recordSeparator());
            // Read directly, not through textSetting(), because the value is a logical; anything
            // but true writes nothing, and neither does a read-only open.
            Value autoCreate = dbeSetting("SDFDBE", SDFDBE_AUTOCREATION);
            if (autoCreate.isLogical() && autoCreate.log() && !mode.readOnly)
                writeStructureFile(structFile, layout->fields);
        }
    } else {
        auto del = std::make_unique<DelCodec>(delTokens(*this));
        if (!layout)
            layout = deriveDel(TextTable::readAll(path), *del, del->recordSeparator(),
                               textSetting("DELDBE", DELDBE_FIELD_TYPES, *this));
        // Handed over only now, because deriveDel() calls split(), which the TextTableCodec
        // interface does not have.
        codec = std::move(del);
    }
    return TextTable::open(path, name(), std::move(codec), std::move(*layout), mode, shareConflict);
}

void TextTableEngine::create(const std::string& path, const std::vector<FieldDesc>& fields,
                             const CodePageMark*) {
    int err = 0;
    {
        // A table in use must not be emptied under its users, so an existing file has to be held
        // exclusively first. The block ends this check before the file is created; a path that
        // does not open is left for the create below to report.
        OsFile existing = OsFile::open(path, true, err);
        if (existing.isOpen() && !holdTableExclusively(existing))
            raiseFileError(XPP_ERR_CREATE, EBUSY, path, "create");
    }
    OsFile data = OsFile::create(path, err);
    if (!data.isOpen()) raiseFileError(XPP_ERR_CREATE, err, path, "create");
    // Comes last, so that a failed creation of the data file leaves an earlier structure file
    // untouched.
    writeStructureFile(structureFileOf(path, true), layoutOf(fields).fields);
}

}  // namespace xpp
