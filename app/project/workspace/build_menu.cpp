/*
 * Fills one menu with commands for building, running and profiling the project. Each item carries
 * a callback that receives the main window object when chosen, so the project and work path are
 * read at that moment and not when the menu is filled.
 */
#include "app/project/workspace/build_menu.h"

#include "app/project/workspace/build_project_file.h"
#include "app/project/workspace/compile_it.h"
#include "app/project/workspace/new_source_checks.h"
#include "app/project/workspace/program_launch.h"
#include "app/project/workspace/project_menus.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/typed_callback.h"

namespace zy {

namespace {

// The full path of the target program of the project PROJECT stands on.
std::string TargetPath(const IDEmain& m) {
    // PROJECT stays the selected area after the call.
    xpp::dbSelectArea("PROJECT");
    const xpp::Value name = xpp::fieldGet("NAME");
    const xpp::Value dll = xpp::fieldGet("MAKEDLL");
    // A MAKEDLL value that is not logical counts as false.
    return m.WorkPath + TargetFileName(name.str(), dll.isLogical() && dll.log());
}

}  // namespace

void FillBuildMenu(IDEmain& m) {
    const auto menu = MenuSlot(m, kBuildMenu);
    if (!menu) return;
    menu->addItem(xpp::MenuItem("~Build", xpp::typed([](IDEmain& main) { Compileit(main, false, false); })));
    menu->addItem(
        xpp::MenuItem("Build ~All", xpp::typed([](IDEmain& main) { Compileit(main, false, true); })));
    menu->addItem(
        xpp::MenuItem("~Debug Build", xpp::typed([](IDEmain& main) { Compileit(main, true, false); })));
    // The separator takes position 4, which makes Run and Profile items 5 and 6.
    menu->addItem(xpp::MenuItem::separator());
    menu->addItem(xpp::MenuItem("~Run", xpp::typed([](IDEmain& main) {
                                    // FindCurrentProject has to succeed first, because TargetPath
                                    // reads whichever row PROJECT stands on.
                                    if (FindCurrentProject(main)) Run_Prog(TargetPath(main), main.WorkPath);
                                })));
    menu->addItem(
        xpp::MenuItem("Pro~file", xpp::typed([](IDEmain& main) { RunProg("PROFILER", main.WorkPath); })));
}

}  // namespace zy
