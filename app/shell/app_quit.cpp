/*
 * Closes work areas, then sets the exit code before quitting, which never returns.
 */
#include "app/shell/app_quit.h"

#include "platform/dbe/dbe.h"
#include "platform/sys/program_exit.h"

namespace zy {

void APPQuit() {
    xpp::dbCloseAll();
    xpp::errorLevel(0);
    xpp::quit();
}

}  // namespace zy
