#include "app/project/workspace/psycho_path.h"

#include <cstdlib>
#include <optional>

#include "platform/sys/disk_name.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/path.h"

namespace zy {

std::string PsychoPath(const std::string& mfile) {
    const char* include = std::getenv("INCLUDE");
    const std::string list = std::string(include ? include : "") + ";";
    std::size_t start = 0;
    for (std::size_t semi = list.find(';'); semi != std::string::npos; semi = list.find(';', start)) {
        // The variable holds folders as the file system spells them; one the program's text cannot hold
        // cannot be named in a batch file or a menu and is passed over.
        const std::optional<std::string> text = xpp::fromDiskName(list.substr(start, semi - start));
        start = semi + 1;
        if (!text) continue;
        std::string entry = *text;
        if (entry.empty() || !xpp::isPathSeparator(entry.back())) entry += '/';
        if (xpp::file(xpp::diskPath(entry + mfile))) return entry;
    }
    return {};
}

}  // namespace zy
