#include "app/project/catalogue/catalogue_damage.h"

#include "app/project/catalogue/catalogue_files.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// A file opened for reading, closed when the object ends.
class ReadHandle {
  public:
    explicit ReadHandle(const std::string& name) : handle_(xpp::fOpen(name, xpp::FO_READ | xpp::FO_SHARED)) {}
    ~ReadHandle() {
        if (handle_ >= 0) xpp::fClose(handle_);
    }
    ReadHandle(const ReadHandle&) = delete;
    ReadHandle& operator=(const ReadHandle&) = delete;

    bool open() const { return handle_ >= 0; }
    // `n` bytes from `offset`; fewer when the file ends before.
    std::string read(std::int64_t offset, std::int64_t n) const {
        std::string bytes;
        if (xpp::fSeek(handle_, offset) != offset) return bytes;
        bytes.resize(std::size_t(xpp::fRead(handle_, bytes, n)));
        return bytes;
    }
    std::int64_t size() const { return xpp::fSeek(handle_, 0, xpp::FS_END); }

  private:
    int handle_;
};

std::uint64_t Little(const std::string& bytes, std::size_t at, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return v;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

xpp::ErrorRef Damage(const std::string& table, int subCode, const std::string& description,
                     const xpp::Value& cargo) {
    auto e = xpp::makeError(xpp::XPP_ERR_CORRUPT, subCode, description, "DBUSEAREA");
    e->fileName = CatalogueDataFile(table);
    e->cargo = cargo;
    return e;
}

// What is wrong with the data file as `file` holds it now (see TableDamage); `size` gets the size looked at.
std::string DamageNow(const ReadHandle& file, std::int64_t& size) {
    constexpr std::int64_t kHeader = 32;  // the fixed part of a table's header
    size = file.size();
    if (size < 0) return {};
    if (size < kHeader)
        return "the file is shorter than a table's header (" + std::to_string(size) + " bytes)";
    const std::string head = file.read(0, kHeader);
    if (head.size() < std::size_t(kHeader)) return {};
    if (head.find_first_not_of('\0') == std::string::npos) return "its header is blank";
    const std::uint64_t count = Little(head, 4, 4);
    const std::uint64_t header = Little(head, 8, 2);
    const std::uint64_t record = Little(head, 10, 2);
    if (record == 0 || std::uint64_t(size) < header) return {};
    const std::uint64_t whole = (std::uint64_t(size) - header) / record;
    const std::uint64_t rest = (std::uint64_t(size) - header) % record;
    // The end-of-file mark alone after the last whole record is no record.
    if (rest > 1 || (rest == 1 && file.read(size - 1, 1) != "\x1A"))
        return "the file ends inside its record " + std::to_string(whole + 1);
    if (count > whole)
        return "the file holds " + std::to_string(whole) + " records where its header counts " +
               std::to_string(count);
    return {};
}

}  // namespace

std::string TableDamage(const std::string& table) {
    const ReadHandle file(CatalogueDataFile(table));
    if (!file.open()) return {};
    // Another copy of the program appending may be seen with its record half written (the file grows a page
    // at a time): the damage counts only when the file is of the same size at a second look.
    std::int64_t size = -1;
    std::string damage = DamageNow(file, size);
    for (int look = 0; look < 4 && !damage.empty(); ++look) {
        std::int64_t again = -1;
        std::string now = DamageNow(file, again);
        if (again == size) break;
        size = again;
        damage = std::move(now);
    }
    return damage;
}

std::vector<std::string> TableLeftovers(const std::string& table) {
    if (xpp::file(CatalogueDataFile(table))) return {};
    std::vector<std::string> found;
    for (const std::string& name : {CatalogueMemoFile(table), CatalogueIndexFile(table)})
        if (xpp::file(name)) found.push_back(name);
    return found;
}

xpp::ErrorRef TableDamageError(const std::string& table) {
    if (const std::string damage = TableDamage(table); !damage.empty()) return Damage(table, 0, damage, {});
    if (const auto left = TableLeftovers(table); !left.empty())
        return Damage(
            table, kTableLeftovers,
            "is missing, but " + Joined(left) + (left.size() == 1 ? " is" : " are") + " still there",
            xpp::Value(Joined(left)));
    return nullptr;
}

void RaiseIfDamaged(const std::string& table) {
    if (const auto e = TableDamageError(table)) xpp::raiseFatal(e);
}

std::string DamageText(const xpp::Error& e) {
    // An index that disagrees with its table may only show that the table itself was damaged: then the
    // table is what the user must mend.
    if (const std::string ext = xpp::upper(xpp::extOf(e.fileName)); ext == ".CDX" || ext == ".NTX") {
        const std::string stem = xpp::baseName(e.fileName);
        const std::string table = xpp::upper(stem.substr(0, stem.size() - ext.size()));
        if (CatalogueIndexFile(table) == e.fileName)
            if (const auto tableDamage = TableDamageError(table)) return DamageText(*tableDamage);
    }
    const std::string file = e.fileName.empty() ? std::string("a catalogue file") : e.fileName;
    if (e.subCode == kTableLeftovers && e.cargo.isString())
        return file + " " + e.description + ", so no new table is made.\nRestore " + file +
               " from a backup, or move " + e.cargo.str() +
               " away: the program then starts with an empty table.";
    const std::string ext = xpp::upper(file.size() >= 4 ? file.substr(file.size() - 4) : std::string());
    std::string text = file + " is damaged: " + e.description + "\n";
    if (ext == ".CDX" || ext == ".NTX")
        text +=
            "Delete " + file +
            ": the program makes the index again from its table when it starts next. If the table was cut "
            "short, restore it from a backup first.";
    else
        text +=
            "Restore " + file +
            " from a backup, or move it away with its index and memo files: the program then starts with an "
            "empty table.";
    return text;
}

bool CatalogueWritable(std::initializer_list<std::string_view> tables) {
    for (const std::string_view table : tables) {
        if (const auto e = TableDamageError(std::string(table))) {
            xpp::msgBox("Nothing was written. " + DamageText(*e));
            return false;
        }
    }
    return true;
}

}  // namespace zy
