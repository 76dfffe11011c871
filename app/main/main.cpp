// zyutility WORKDIR PROJECTFILE
#include "app/main/startup.h"
#include "platform/sys/program_exit.h"

int main(int, char**) {
    zy::StartUp();
    // The main procedure (the utility shell) runs here; until it exists the program ends at once.
    xpp::quit();
}
