/*
 * Installs error handling first, so later set-up already runs under it.
 */
#include "app/main/startup.h"

#include "app/common/dbe_sys.h"
#include "app/common/error_sys.h"

namespace zy {

void AppSys() {}

void StartUp() {
    ErrorSys();
    dbeSys();
    AppSys();
}

}  // namespace zy
