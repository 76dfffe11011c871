/*
 * Finds the root by matching the version folder's parent against the start of the compiler path
 * and then taking one more folder name.
 */
#include "app/project/workspace/compiler_root.h"

#include "platform/sys/path.h"
#include "platform/value/text.h"

namespace zy {

namespace {

bool SameChar(char a, char b) {
    if (xpp::isPathSeparator(a) && xpp::isPathSeparator(b)) return true;
    return xpp::asciiLower(a) == xpp::asciiLower(b);
}

}  // namespace

std::optional<std::string> CompilerRoot(const std::string& compiler, const std::string& verDir) {
    const std::string parent = xpp::dirOf(verDir);
    // Equal lengths would leave no folder name after the parent.
    if (parent.empty() || compiler.size() <= parent.size()) return std::nullopt;
    for (std::size_t i = 0; i < parent.size(); ++i)
        if (!SameChar(compiler[i], parent[i])) return std::nullopt;
    // With parent /opt/ and compiler /opt/xpp/bin/xpp, end moves from 5 to 8 and the result is
    // /opt/xpp.
    std::size_t end = parent.size();
    while (end < compiler.size() && !xpp::isPathSeparator(compiler[end])) ++end;
    if (end == parent.size()) return std::nullopt;
    return compiler.substr(0, end);
}

std::string LastName(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace zy
