// A file's bytes, read or written whole.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zytest {

// The bytes of `path`; empty when it cannot be read.
inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The same as numbers 0 to 255, for tests that compare or patch single bytes.
inline std::vector<std::uint8_t> readByteVector(const std::string& path) {
    const std::string bytes = readBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Replaces the file's bytes (creating it).
inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The bytes of record `recno` of a DBF table file (deletion flag first) as the file holds them; empty when
// the file has no such record.
inline std::string dbfRecordBytes(const std::string& file, std::uint32_t recno) {
    const std::string b = readBytes(file);
    if (b.size() < 12 || recno == 0) return {};
    const auto u16 = [&](std::size_t at) {
        return std::size_t(std::uint8_t(b[at])) | std::size_t(std::uint8_t(b[at + 1])) << 8;
    };
    const std::size_t length = u16(10), at = u16(8) + (recno - 1) * length;
    return at + length <= b.size() ? b.substr(at, length) : std::string();
}

}  // namespace zytest
