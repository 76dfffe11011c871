#include <mutex>

#include "app/tableeditor/frame/db_app_sys.h"

namespace zy {

std::shared_ptr<xpp::XbpHelp> HelpObject(const std::string& cHelpFile, const std::string& cTitle) {
    // One help object for the whole program: every editor thread shares the one the first made.
    static std::mutex mu;
    static std::shared_ptr<xpp::XbpHelp> soHelp;
    std::lock_guard lock(mu);
    if (!soHelp) {
        soHelp = std::make_shared<xpp::XbpHelp>(cHelpFile, cTitle);
        soHelp->create();
    }
    return soHelp;
}

}  // namespace zy
