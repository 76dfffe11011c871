// A file's bytes, read or written whole.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace zytest {

// The bytes of `path`; empty when it cannot be read. Read in blocks: tests read large tables back many
// times while they wait, and a read character by character is slow in the sanitized build.
inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    if (in && in.peek() != std::char_traits<char>::eof()) bytes << in.rdbuf();
    return std::move(bytes).str();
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
// Reads the header and that record only, so that a walk over the records stays linear.
inline std::string dbfRecordBytes(const std::string& file, std::uint32_t recno) {
    std::ifstream in(file, std::ios::binary);
    char h[12];
    if (recno == 0 || !in.read(h, sizeof h)) return {};
    const auto u16 = [&](std::size_t at) {
        return std::size_t(std::uint8_t(h[at])) | std::size_t(std::uint8_t(h[at + 1])) << 8;
    };
    const std::size_t length = u16(10), at = u16(8) + std::size_t(recno - 1) * length;
    std::string record(length, '\0');
    if (!in.seekg(std::streamoff(at)) || !in.read(record.data(), std::streamsize(length))) return {};
    return record;
}

}  // namespace zytest
