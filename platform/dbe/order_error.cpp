/*
 * Builds the run-time error for a failed order operation, fills in file name, system code and
 * subsystem, then raises it as fatal.
 */
#include "platform/dbe/order_error.h"

#include "platform/sys/error.h"

namespace xpp {

void raiseOrderError(int genCode, const std::string& description, const std::string& fileName,
                     const std::string& operation, int osCode, const std::string& subSystem) {
    ErrorRef e = makeError(genCode, 0, description, operation);
    e->fileName = fileName;
    e->osCode = osCode;
    e->subSystem = subSystem;
    raiseFatal(e);
}

}  // namespace xpp
