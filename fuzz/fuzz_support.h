// Shared pieces of the file-reader fuzz targets: the scratch file that holds one input, and a guarded access
// whose run-time errors are expected outcomes.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/sys/error.h"

namespace zyfuzz {

// Writes `data` to this process's scratch file "zy-<kind>-fuzz-<pid>.<kind>" in the temporary folder and
// returns its path, or an empty string when the file cannot be written.
inline std::string writeScratch(const std::string& kind, const std::uint8_t* data, std::size_t size) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("zy-" + kind + "-fuzz-" + std::to_string(::getpid()) + "." + kind))
                                 .string();
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return {};
    const bool written = std::fwrite(data, 1, size, out) == size;
    if (std::fclose(out) != 0 || !written) return {};
    return path;
}

// Runs `fn` inside beginAccess(write)/endAccess() of `file`; a run-time error ends it quietly, since any
// bytes may be refused. The access is always ended.
template <class File, class Fn>
void guarded(File& file, bool write, Fn&& fn) {
    try {
        file.beginAccess(write);
        try {
            fn();
        } catch (...) {
            file.endAccess();
            throw;
        }
        file.endAccess();
    } catch (const xpp::BreakException&) {
    }
}

}  // namespace zyfuzz
