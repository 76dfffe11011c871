/*
 * Converts between the raw header bytes of a DBF file and a DbfHeader with its TableLayout.
 * Reading runs through parse, which checks the fixed 32 bytes, walks the 32-byte descriptors and
 * adds up field offsets; creating runs through make or makeVisualFoxPro, which compute offsets and
 * lengths, and then serialize, which relies on those lengths. Record offsets start at 1 in both
 * directions, because byte 0 of a record is its deletion mark. The autoincrement counters can also
 * be read and written alone, since they change after creation.
 */
#include "platform/dbe/dbf_header.h"

#include <cstring>
#include <ctime>
#include <string>

#include "platform/dbe/field_codec.h"

namespace xpp {

namespace {

// The bytes go through unsigned char because plain char may be signed: 0xE1 0x02 must give 0x02E1
// (737), not a sign-extended value.
std::uint16_t le16(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint16_t(u[0] | u[1] << 8);
}
std::uint32_t le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16 |
           std::uint32_t(u[3]) << 24;
}
void put16(char* p, std::uint32_t v) {
    p[0] = char(v & 0xFF);
    p[1] = char((v >> 8) & 0xFF);
}
void put32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}

// The autoincrement counter of descriptor `d`: next value LE32 at 19, step at 23.
void readAutoIncrement(const char* d, FieldDesc& f) {
    f.autoNext = le32(d + 19);
    f.autoStep = std::uint8_t(d[23]);
}

bool hasMemo(const std::vector<FieldDesc>& fields) {
    for (const auto& f : fields)
        if (isMemoField(f)) return true;
    return false;
}

constexpr std::uint32_t kBacklinkLength = 263;
constexpr char kNullFlagsName[] = "_NullFlags";

// The bits of `_NullFlags`, given in field order: a field that may hold NULL takes one, then a V or Q field
// takes one for its length. "" or why the table cannot be read.
std::string assignNullFlagBits(TableLayout& layout) {
    // Zero when the table has no `_NullFlags` column, so the first V or Q field is then refused.
    const int bits = int(8 * layout.nullFlagsLength);
    int next = 0;
    for (FieldDesc& f : layout.fields) {
        if (f.flags & 0x02) {
            // A NULL bit beyond the column is tolerated and left unassigned, but the position
            // still advances so that later fields keep their numbering.
            if (next < bits) f.nullBit = next;
            ++next;
        }
        if (f.type == 'V' || f.type == 'Q') {
            if (next >= bits)
                return std::string("Visual FoxPro ") + (f.type == 'V' ? "varchar" : "varbinary") + " field " +
                       f.name + " (type " + f.type + ") has no length bit in _NullFlags";
            f.lengthBit = next++;
        }
    }
    return {};
}

}  // namespace

// Returns the 0-based index of the first match, or -1. Trailing blanks of `name` and ASCII letter
// case do not count.
int TableLayout::find(std::string_view name) const {
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string& n = fields[i].name;
        // Equal lengths are settled first, so that index k below is valid in both strings.
        if (n.size() != name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < n.size() && same; ++k) {
            char a = n[k], b = name[k];
            if (a >= 'a' && a <= 'z') a = char(a - 32);
            if (b >= 'a' && b <= 'z') b = char(b - 32);
            same = a == b;
        }
        if (same) return int(i);
    }
    return -1;
}

bool TableLayout::hasAutoIncrement() const {
    for (const auto& f : fields)
        if (f.autoIncrement) return true;
    return false;
}

std::uint32_t DbfHeader::headerLengthOf(const char* first32) {
    return le16(first32 + 8);
}

// Touches bytes 19-23 only, so a caller may pass a zeroed scratch descriptor and write just those
// five bytes to the file, as DbfTable::writeAutoIncrements does.
void DbfHeader::putAutoIncrement(const FieldDesc& f, char* descriptor) {
    put32(descriptor + 19, f.autoNext);
    descriptor[23] = char(f.autoStep);
}

// Field i is taken to own descriptor slot i. That holds while the system columns parse leaves out
// of the layout come after the fields. `bytes` must reach past the last descriptor.
void DbfHeader::readAutoIncrements(const char* bytes) {
    for (std::size_t i = 0; i < layout.fields.size(); ++i)
        if (layout.fields[i].autoIncrement) readAutoIncrement(bytes + 32 + 32 * i, layout.fields[i]);
}

std::string DbfHeader::parse(const std::vector<char>& bytes, std::uint64_t fileSize, DbfHeader& out) {
    if (bytes.size() < 32) return "file shorter than a DBF header";
    const char* b = bytes.data();
    // Reset before filling, so nothing of an earlier header survives; a later error return leaves
    // `out` partly filled.
    out = DbfHeader{};
    out.version = std::uint8_t(b[0]);
    switch (out.version) {
        case 0x02:
        case 0x03:
        case 0x83:
        case 0x8B:
        case 0x43:
        case 0x63:
        case 0xCB:
        case 0xF5:
        case 0xFB:
        case 0x30:
        case 0x31:
        case 0x32:
        case 0x07:
        case 0x87:
            break;
        default:
            return "unknown DBF version byte";
    }
    out.recordCount = le32(b + 4);
    out.headerLength = le16(b + 8);
    std::uint32_t recLen = le16(b + 10);
    out.tableFlags = std::uint8_t(b[28]);
    out.codePage = std::uint8_t(b[29]);
    // 33 is the 32 fixed bytes plus at least one more. The bound by bytes.size() keeps the
    // descriptor reads below inside the buffer.
    if (out.headerLength < 33 || out.headerLength > bytes.size()) return "invalid header length";
    if (out.headerLength > fileSize) return "header longer than the file";
    if (recLen < 1) return "invalid record length";
    // An upper bound, not the field count. A Visual FoxPro header with two descriptors is 360
    // bytes long, which gives 10 slots; the 0x0D stops the loop before the backlink is read as
    // fields.
    std::uint32_t slots = (out.headerLength - 32u) / 32u;
    std::uint32_t offset = 1;
    bool terminated = false;
    for (std::uint32_t i = 0; i < slots; ++i) {
        const char* d = b + 32 + 32 * i;
        if (d[0] == 0x0D) {
            terminated = true;
            break;
        }
        FieldDesc f;
        // A name may fill all 11 bytes without a closing zero, hence the bound besides the zero
        // test.
        std::size_t n = 0;
        while (n < 11 && d[n] != 0) ++n;
        for (std::size_t k = 0; k < n; ++k) {
            char c = d[k];
            if (c >= 'a' && c <= 'z') c = char(c - 32);
            f.name.push_back(c);
        }
        while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
        f.type = d[11];
        if (f.type >= 'a' && f.type <= 'z') f.type = char(f.type - 32);
        f.len = std::uint8_t(d[16]);
        f.dec = std::uint8_t(d[17]);
        if (f.type == 'C') {
            // A character field keeps the high byte of its length in the decimals byte: 44 with 1
            // there means 44 + 256 = 300.
            f.len += 256u * f.dec;
            f.dec = 0;
        }
        if (out.vfp()) f.flags = std::uint8_t(d[18]);
        f.autoIncrement = (f.type == '+' && f.len == 4) || (f.type == 'I' && f.len == 4 && (f.flags & 0x08));
        if (f.autoIncrement) readAutoIncrement(d, f);
        if (f.len == 0) return "field of length 0";
        // Offsets come from the running sum of lengths; the offset stored at byte 12 of the
        // descriptor is not consulted.
        f.offset = offset;
        offset += f.len;
        if (offset > recLen) return "fields longer than the record";
        // Tested after the offset has advanced, because a system column still takes up room in the
        // record.
        if (out.vfp() && (f.flags & 0x01)) {
            // A system column is no field of the table; `_NullFlags` is kept for its bits.
            if (f.type == '0') {
                out.layout.nullFlagsOffset = f.offset;
                out.layout.nullFlagsLength = f.len;
            }
            continue;
        }
        out.layout.fields.push_back(std::move(f));
    }
    (void)terminated;  // a header without the 0x0D terminator ends at its length
    if (out.layout.fields.empty()) return "table without fields";
    // A record length longer than the fields is kept (some writers leave room after them), unless the
    // records the header counts do not fit the file at that length but do at the fields' length: then
    // the length was spoilt, and every record would be read from the wrong place.
    if (recLen > offset && out.recordCount > 0 && fileSize >= out.headerLength) {
        // Example: 10 records over 401 data bytes, with length 50 in the header and 40 by the
        // fields: 500 does not fit, 400 does, so the table is refused. With 390 bytes neither fits
        // and the header's length is kept.
        const std::uint64_t data = fileSize - out.headerLength;
        if (std::uint64_t(out.recordCount) * recLen > data && std::uint64_t(out.recordCount) * offset <= data)
            return "record length " + std::to_string(recLen) + " in the header, " + std::to_string(offset) +
                   " by its fields";
    }
    out.layout.recordLength = recLen;
    // Runs after the loop because the size of `_NullFlags` is known only once its descriptor has
    // been met.
    if (out.vfp()) return assignNullFlagBits(out.layout);
    return {};
}

DbfHeader DbfHeader::make(std::vector<FieldDesc> fields, DbfDialect dialect) {
    DbfHeader h;
    std::uint32_t offset = 1;
    for (auto& f : fields) {
        f.offset = offset;
        offset += f.len;
    }
    h.layout.fields = std::move(fields);
    h.layout.recordLength = offset;
    // Reads the layout, since `fields` has been moved from by now.
    bool memo = hasMemo(h.layout.fields);
    std::uint32_t n = std::uint32_t(h.layout.fields.size());
    if (dialect == DbfDialect::Clipper) {
        h.version = memo ? 0x83 : 0x03;
        // Two fields give 32 + 64 + 2 = 98 here, the 0x0D and a zero byte after it; the other
        // dialect ends at the 0x0D with 97.
        h.headerLength = std::uint16_t(32 + 32 * n + 2);
        h.codePage = 0;
    } else {
        h.version = memo ? 0xF5 : 0x03;
        h.headerLength = std::uint16_t(32 + 32 * n + 1);
        h.codePage = 0x03;
    }
    return h;
}

DbfHeader DbfHeader::makeVisualFoxPro(std::vector<FieldDesc> fields, std::uint8_t version,
                                      bool structuralIndex) {
    DbfHeader h;
    h.version = version;
    std::uint32_t offset = 1;
    int bits = 0;
    for (auto& f : fields) {
        f.offset = offset;
        offset += f.len;
        // These two counts must follow the same rules as assignNullFlagBits, or the column would
        // be sized for the wrong number of bits.
        if (f.flags & 0x02) ++bits;
        if (f.type == 'V' || f.type == 'Q') ++bits;
    }
    h.layout.fields = std::move(fields);
    std::uint32_t columns = std::uint32_t(h.layout.fields.size());
    if (bits > 0) {
        h.layout.nullFlagsOffset = offset;
        // Rounded up to whole bytes: 9 bits take 2.
        h.layout.nullFlagsLength = std::uint32_t((bits + 7) / 8);
        offset += h.layout.nullFlagsLength;
        ++columns;
    }
    h.layout.recordLength = offset;
    // The answer can be dropped: the column was just sized from the same bits, so no V or Q field
    // is left without one.
    assignNullFlagBits(h.layout);
    // `columns` includes `_NullFlags` when present, as it has a descriptor of its own.
    h.headerLength = std::uint16_t(32 + 32 * columns + 1 + kBacklinkLength);
    h.tableFlags = std::uint8_t((hasMemo(h.layout.fields) ? 0x02 : 0) | (structuralIndex ? 0x01 : 0));
    h.codePage = 0x03;
    return h;
}

void DbfHeader::serializeFirst32(DbfDialect dialect, char* b) const {
    // Bytes not set below stay zero. DbfTable::writeFirst32 therefore takes only the date and
    // count from here and keeps the file's other bytes.
    std::memset(b, 0, 32);
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    b[0] = char(version);
    // Clipper-family writers store year - 1900, Fox-family year mod 100.
    b[1] = char(dialect == DbfDialect::Clipper ? tm.tm_year : (tm.tm_year + 1900) % 100);
    b[2] = char(tm.tm_mon + 1);
    b[3] = char(tm.tm_mday);
    put32(b + 4, recordCount);
    put16(b + 8, headerLength);
    put16(b + 10, layout.recordLength);
    b[28] = char(tableFlags);
    b[29] = char(codePage);
}

// The buffer is sized by headerLength alone, so that must cover every descriptor and the 0x0D, as
// the two make functions compute it.
std::vector<char> DbfHeader::serialize(DbfDialect dialect) const {
    std::vector<char> out(headerLength, 0);
    serializeFirst32(dialect, out.data());
    std::size_t pos = 32;
    for (const auto& f : layout.fields) {
        char* d = out.data() + pos;
        // At most 10 bytes, so that byte 10 stays zero and ends the name.
        std::memcpy(d, f.name.data(), std::min<std::size_t>(f.name.size(), 10));
        d[11] = f.type;
        if (dialect == DbfDialect::Fox || vfp()) put32(d + 12, f.offset);
        d[16] = char(f.len & 0xFF);
        // The reverse of parse: a character length of 300 is stored as 44 here above and 1 in this
        // byte.
        d[17] = char(f.type == 'C' ? (f.len >> 8) : f.dec);
        if (vfp()) d[18] = char(f.flags);
        if (f.autoIncrement) putAutoIncrement(f, d);
        pos += 32;
    }
    // `_NullFlags` is not among layout.fields, so its descriptor is rebuilt from the stored offset
    // and length. Type '0' with flag bit 0x01 is what parse recognises it by.
    if (vfp() && layout.nullFlagsLength > 0) {
        char* d = out.data() + pos;
        std::memcpy(d, kNullFlagsName, sizeof kNullFlagsName - 1);
        d[11] = '0';
        put32(d + 12, layout.nullFlagsOffset);
        d[16] = char(layout.nullFlagsLength);
        d[18] = 0x05;  // a system column, binary
        pos += 32;
    }
    out[pos] = 0x0D;  // a Visual FoxPro table's backlink after it stays zero: a free table
    return out;
}

}  // namespace xpp
