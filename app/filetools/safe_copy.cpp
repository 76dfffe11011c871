/*
 * Copies a file in two steps, first to an unused name beside the target, then by renaming that
 * copy over the target. Only the rename touches the target, so a copy that breaks off leaves it
 * whole.
 */
#include "app/filetools/safe_copy.h"

#include <filesystem>
#include <random>

namespace zy {

namespace fs = std::filesystem;

bool IsSameFile(const std::string& cSource, const std::string& cTarget) {
    std::error_code ec;
    const bool same = fs::equivalent(cSource, cTarget, ec);
    // A lookup that fails sets ec and counts as not the same file.
    return !ec && same;
}

namespace {

// A name beside the target that no file has yet.
fs::path TemporaryBeside(const fs::path& target) {
    std::random_device seed;
    std::mt19937 gen(seed());
    for (;;) {
        fs::path tmp = target;
        tmp += ".zycopy-" + std::to_string(gen() % 1000000);
        std::error_code ec;
        // symlink_status looks at the link itself, so a name held by a dangling link counts as
        // taken.
        if (!fs::exists(fs::symlink_status(tmp, ec))) return tmp;
    }
}

}  // namespace

bool SafeCopyFile(const std::string& cSource, const std::string& cTarget, std::string& why) {
    const fs::path target(cTarget);
    const fs::path tmp = TemporaryBeside(target);
    std::error_code ec;
    if (!fs::copy_file(cSource, tmp, fs::copy_options::none, ec)) {
        why = ec ? ec.message() : "not copied";
        fs::remove(tmp, ec);
        return false;
    }
    // Both names lie in one folder, so the rename does not have to cross file systems, which it
    // could not do.
    fs::rename(tmp, target, ec);
    if (ec) {
        why = ec.message();
        std::error_code ignored;
        fs::remove(tmp, ignored);  // the copy is given up; its leftover goes
        return false;
    }
    return true;
}

}  // namespace zy
