/*
 * Builds the errors of the index engine, each marked with the subsystem name and the file's path,
 * and hands them to raiseFatal(), which ends the call; cdxCorrupt() goes through cdxError(), and
 * cdxOsError() adds the system's code and text.
 */
#include "platform/dbe/cdx_error.h"

#include "platform/sys/error.h"
#include "platform/sys/os_error.h"

namespace xpp {

void cdxError(int genCode, const std::string& path, const std::string& description) {
    auto e = makeError(genCode, 0, description);
    e->subSystem = "CDXDBE";
    e->fileName = path;
    raiseFatal(e);
}

void cdxCorrupt(const std::string& path, const std::string& what) {
    cdxError(XPP_ERR_CORRUPT, path, "Index file is corrupted: " + what);
}

void cdxOsError(int genCode, const std::string& path, int err, const std::string& operation) {
    auto e = makeError(genCode, 0, errnoText(err), operation);
    e->subSystem = "CDXDBE";
    e->fileName = path;
    e->osCode = osErrorCode(err);
    raiseFatal(e);
}

}  // namespace xpp
