#include "app/common/table_damage.h"

#include <cstdint>

#include "platform/sys/file_io.h"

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

// What is wrong with the data file as `file` holds it now (see TableFileDamage); `size` gets the size looked
// at.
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

std::string TableFileDamage(const std::string& dataFile) {
    const ReadHandle file(dataFile);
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

}  // namespace zy
