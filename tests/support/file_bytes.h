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

}  // namespace zytest
