/*
 * Answers questions about the running program from the operating system and the environment. The
 * program folder builds on the other two lookups: the environment variable first, then the
 * executable's path.
 */
#include "platform/sys/app_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/sys/path.h"

namespace xpp {

namespace {
// Kept as text so that the minor part keeps both digits: version() gives "1.00".
constexpr const char* kMajor = "1";
constexpr const char* kMinor = "00";
constexpr const char* kBuild = "1";
}  // namespace

std::string appName(bool fullPath) {
    std::string path(4096, '\0');
    ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no terminator and returns the length, or -1 on failure; a failure gives an
    // empty path.
    path.resize(n > 0 ? size_t(n) : 0);
    return fullPath ? path : baseName(path);
}

std::string programFolder() {
    std::string home = getEnv("ZYUTILITY_HOME");
    if (!home.empty()) return addSeparator(nativePath(home));
    return dirOf(appName(true));
}

std::string version(int part) {
    switch (part) {
        case 1:
            return kMajor;
        case 2:
            return kMinor;
        case 3:
            return kBuild;
        default:
            return std::string(kMajor) + "." + kMinor;
    }
}

std::string os() {
    struct utsname u;
    if (::uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

std::string getEnv(std::string_view name) {
    const char* v = std::getenv(std::string(name).c_str());
    // A std::string must not be built from a null pointer, so an unset variable becomes "".
    return v ? std::string(v) : std::string();
}

}  // namespace xpp
