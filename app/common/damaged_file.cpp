#include "app/common/damaged_file.h"

#include "platform/value/text.h"

namespace zy {

bool IsDamage(const xpp::Error& e) {
    return e.genCode == xpp::XPP_ERR_CORRUPT || e.genCode == xpp::XPP_ERR_READ;
}

bool IsUnanswerableDamage(const xpp::Error& e) {
    return IsDamage(e) && !e.fileName.empty() && !e.canRetry && !e.canDefault && !e.canSubstitute;
}

std::string DamagedFileText(const xpp::Error& e) {
    const std::string& file = e.fileName;
    const std::string ext = xpp::upper(file.size() >= 4 ? file.substr(file.size() - 4) : std::string());
    std::string text = file + " is damaged: " + e.description + "\n";
    if (ext == ".CDX" || ext == ".NTX")
        text += "Delete " + file + " and make its index again from the table, or restore both from a backup.";
    else
        text += "Restore " + file + " from a backup.";
    text += " The command stopped there.";
    return text;
}

}  // namespace zy
