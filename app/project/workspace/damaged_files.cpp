/*
 * Words the errors of catalogue tables for the user: one function builds the text, the other runs
 * a read and reports damage itself.
 */
#include "app/project/workspace/damaged_files.h"

#include "app/common/refused_file.h"
#include "platform/gui/msg_box.h"
#include "platform/value/text.h"

namespace zy {

std::string OpenFailureText(const xpp::Error& e) {
    if (IsDamage(e)) return DamageText(e);
    if (e.fileName.empty()) return e.description;
    const std::string file = FullFilePath(e.fileName);
    const std::string ext = xpp::upper(file.size() >= 4 ? file.substr(file.size() - 4) : std::string());
    // Code 2 is the system's file-not-found, so a memo file that fails for another reason falls
    // through to RefusedFileText.
    if ((ext == ".FPT" || ext == ".DBT") && e.osCode == 2)
        return "its memo file " + file + " is missing.\nRestore " + file +
               " from a backup: without it the table's texts cannot be read.";
    return RefusedFileText(e);
}

bool ToldIfDamaged(const std::string& lead, const std::function<void()>& read) {
    try {
        const DamageBreaks damage;
        read();
        return true;
    } catch (const xpp::BreakException& e) {
        const auto err = e.value().as<xpp::Error>();
        // err is null when the break carries something other than an Error; that is rethrown as
        // well.
        if (!err || !IsDamage(*err)) throw;
        xpp::msgBox(lead + DamageText(*err));
        return false;
    }
}

}  // namespace zy
