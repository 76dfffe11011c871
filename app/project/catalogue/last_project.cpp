/*
 * Keeps the ID of the last loaded project in one value of the key store and reads it back. Saving
 * and reading open the key without asking for it to be made. CreateLastProjKey does ask, and
 * LastProjKeyFailure finds the cause of a failure by trying the creation again.
 */
#include "app/project/catalogue/last_project.h"

#include <string>

#include "app/common/message_boxes.h"
#include "app/project/catalogue/xbp_reg.h"
#include "platform/sys/key_store.h"
#include "platform/sys/key_store_file.h"
#include "platform/sys/os_error.h"

namespace zy {

namespace {
constexpr std::string_view kLastProjectKey = "HKEY_LOCAL_MACHINE\\SOFTWARE\\VEKSIDE";
constexpr std::string_view kLastProjectValue = "LastProj";
}  // namespace

bool SaveLastProj(std::string_view cProj) {
    XbpReg reg(kLastProjectKey);
    const long code = reg.SetValue(kLastProjectValue, xpp::Value(cProj));
    // A missing key is the normal case of a user who never made it.
    if (code != xpp::ERROR_SUCCESS && code != xpp::ERROR_FILE_NOT_FOUND)
        Errm("The last project could not be recorded in " + xpp::keyStorePath() + ": " +
             xpp::osErrorText(int(code)) + ".");
    return true;
}

bool CreateLastProjKey() {
    XbpReg reg(kLastProjectKey, true);
    return reg.Status();
}

std::string LastProjKeyFailure() {
    xpp::RegKey key = 0;
    // This is a real creation attempt, so on success the key exists afterwards and its handle has
    // to be closed.
    const long code = xpp::regCreateKeyEx(xpp::HKEY_LOCAL_MACHINE, "SOFTWARE\\VEKSIDE", key);
    if (code == xpp::ERROR_SUCCESS) {
        xpp::regCloseKey(key);
        return {};
    }
    // A damaged store has a code of its own, which gets a remedy instead of the system's error
    // text.
    const std::string why = code == xpp::kKeyStoreCorrupt
                                ? "the file is damaged; move it away and the program makes a new one"
                                : xpp::osErrorText(int(code));
    return xpp::keyStorePath() + ": " + why;
}

xpp::Value GetLastProj() {
    xpp::Value result("");
    XbpReg reg(kLastProjectKey);
    if (reg.Status()) result = reg.GetValue(kLastProjectValue);
    return result;
}

}  // namespace zy
