#include "app/project/workspace/psycho_path.h"

#include <cstdlib>

#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"

namespace zy {

std::string PsychoPath(const std::string& mfile) {
    const char* include = std::getenv("INCLUDE");
    const std::string list = std::string(include ? include : "") + ";";
    std::size_t start = 0;
    for (std::size_t semi = list.find(';'); semi != std::string::npos; semi = list.find(';', start)) {
        std::string entry = list.substr(start, semi - start);
        start = semi + 1;
        if (entry.empty() || !xpp::isPathSeparator(entry.back())) entry += '/';
        if (xpp::file(entry + mfile)) return entry;
    }
    return {};
}

}  // namespace zy
