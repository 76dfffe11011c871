#include "app/project/workspace/compile_it.h"

#include <algorithm>

#include "app/project/catalogue/catalogue_damage.h"
#include "app/project/catalogue/catalogue_seek.h"
#include "app/project/catalogue/held_row.h"
#include "app/project/workspace/build_project_file.h"
#include "app/project/workspace/new_source_checks.h"
#include "app/project/workspace/psycho_path.h"
#include "app/project/workspace/scan_proj_dir.h"
#include "app/project/workspace/tool_start.h"
#include "app/project/workspace/workspace.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/batch_runner.h"
#include "platform/sys/directory.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/locale_text.h"
#include "platform/sys/os_error.h"
#include "platform/sys/path.h"
#include "platform/sys/whole_write.h"
#include "platform/value/text.h"
#include "platform/value/var_bin.h"

namespace zy {

namespace {

bool Flag(const char* field) {
    const xpp::Value v = xpp::fieldGet(field);
    return v.isLogical() && v.log();
}

// Calls `each` on every row of the project `id` in `alias`, walking its order ID.
template <class F>
void ForProjectRows(const char* alias, const std::string& id, F each) {
    xpp::dbSelectArea(alias);
    xpp::ordSetFocus("ID");
    if (!SeekRow(id)) return;
    while (xpp::fieldGet("ID").str() == id && !xpp::eof()) {
        each();
        xpp::dbSkip(1);
    }
}

// Drops the first entry of `list` that is `name` but for letter case.
void RemoveFirst(std::vector<std::string>& list, const std::string& name) {
    const std::string key = xpp::upper(name);
    const auto at =
        std::find_if(list.begin(), list.end(), [&key](const std::string& e) { return xpp::upper(e) == key; });
    if (at != list.end()) list.erase(at);
}

// The name of the file `name` means in `folder` (letter-case-blind) as it is on disk; `name` when the folder
// holds no such file.
std::string OnDisk(const std::string& folder, const std::string& name) {
    if (!xpp::file(xpp::diskPath(folder + name))) return name;
    return xpp::baseName(xpp::resolvedText(folder + name));
}

// An include text with the file's own spelling when the work folder or an INCLUDE folder holds it, else as
// the source writes it (`written`): the scan keeps the text upper-cased. Texts in angle brackets stay as
// written.
std::string IncludeOnDisk(const std::string& folder, const std::string& text, const std::string& written) {
    const std::size_t open = text.find_first_of("\"'[");
    if (open == std::string::npos || text.size() < 2) return written;
    const std::string name = text.substr(1, text.size() - 2);
    std::string in = xpp::file(xpp::diskPath(folder + name)) ? folder : PsychoPath(name);
    if (in.empty()) return written;
    return text.front() + OnDisk(in, name) + text.back();
}

std::vector<std::string> Names(const xpp::Value& listing) {
    std::vector<std::string> names;
    for (const auto& entry : *listing.arr()) names.push_back((*entry.arr())[xpp::F_NAME - 1].str());
    return names;
}

// The program names of a DLL row's list (texts only).
std::vector<std::string> DllPrograms(const std::string& stored) {
    std::vector<std::string> programs;
    const xpp::Value list = xpp::bin2Var(stored);
    if (!list.isArray()) return programs;
    for (const auto& v : *list.arr())
        if (v.isString()) programs.push_back(v.str());
    return programs;
}

// Stores the active compiler version in the current project's LASTVER. False, told, when another user
// holds the project's row: the build does not start.
bool RecordVersion(IDEmain& m) {
    if (!CatalogueWritable({"PROJECT"})) return false;
    xpp::dbSelectArea("PROJECT");
    if (!xpp::dbRLock()) {
        TellHeldRow("Not built", xpp::recNo(),
                    "project " + m.CurrProj + ", where the build records its compiler version");
        return false;
    }
    xpp::fieldPut("LASTVER", xpp::Value(WorkspaceOf(m).CurVersion));
    xpp::dbCommit();
    xpp::dbRUnlock();
    return true;
}

BuildPlan ProjectPlan(bool lDebug) {
    BuildPlan plan;
    xpp::dbSelectArea("SETTINGS");
    plan.compiler = xpp::fieldGet("COMPILER").str();
    plan.resComp = xpp::fieldGet("RESCOMP").str();
    xpp::dbSelectArea("PROJECT");
    plan.name = xpp::fieldGet("NAME").str();
    plan.compFlags = xpp::fieldGet("COMPFLAGS").str();
    plan.linker = xpp::fieldGet("LINKER").str();
    plan.linkFlags = xpp::fieldGet("LINKFLAGS").str();
    plan.objDir = xpp::fieldGet("OBJ_DIR").str();
    plan.makeGui = Flag("MAKEGUI");
    plan.makeDll = Flag("MAKEDLL");
    plan.makeDynDll = Flag("MAKEDYNDLL");
    plan.useTools1 = Flag("USETOOLS1");
    plan.useTools2 = Flag("USETOOLS2");
    plan.useToolsN = Flag("USETOOLSN");
    plan.useToolsB = Flag("USETOOLSB");
    plan.impPrgFlag = Flag("IMPPRGFLAG");
    plan.debug = lDebug;
    return plan;
}

// Why a program could not be started, in words.
std::string StartFailure(int error) {
    if (error == 2) return "not found on PATH";
    if (error == 5) return "not executable";
    return xpp::osErrorText(error);
}

void ShowResults(IDEmain& m, const std::string& text) {
    std::shared_ptr<Results> results = oResults(m);
    if (!results) {
        // Its close box gives the main window the focus and destroys it (a tool window of its owner).
        results = std::make_shared<Results>(m.selfRef());
        results->create();
        WorkspaceOf(m).ResultsWnd = results;
    }
    results->Mle->setData(text);
}

}  // namespace

std::shared_ptr<Results> oResults(IDEmain& m) {
    std::shared_ptr<Results>& held = WorkspaceOf(m).ResultsWnd;
    // A window destroyed by its close box or with its owner is forgotten.
    if (held && held->status() != xpp::XBP_STAT_CREATE) held.reset();
    return held;
}

IDEmain& Compileit(IDEmain& m, bool lDebug, bool lAll) {
    Workspace& ws = WorkspaceOf(m);
    // A project deleted meanwhile (by another copy of the program) is not built.
    if (!FindCurrentProject(m)) return m;
    if (!RecordVersion(m)) return m;
    if (!ScanProjDir(m, ws.CurrID)) return m;
    BuildPlan plan = ProjectPlan(lDebug);
    const std::string workPath = WithSeparator(xpp::alltrim(m.WorkPath));
    // The menus show names upper-cased; the build tool gets them as they are on disk.
    for (const auto& program : ws.aPrograms) plan.programs.push_back(OnDisk(workPath, program));
    for (const auto& include : ws.aIncludes) {
        const auto spelt = ws.IncludeSpelling.find(include);
        plan.includes.push_back(
            IncludeOnDisk(workPath, include, spelt == ws.IncludeSpelling.end() ? include : spelt->second));
    }
    plan.libs = Names(xpp::directoryOf(workPath + "*.lib"));

    ForProjectRows("XLIB", ws.CurrID, [&plan] { plan.xlibs.push_back(xpp::fieldGet("DLLNAME").str()); });
    ForProjectRows("XOBJ", ws.CurrID, [&plan] { plan.xobjs.push_back(xpp::fieldGet("OBJNAME").str()); });
    ForProjectRows("DLLS", ws.CurrID, [&plan, &workPath] {
        const std::string stored = xpp::fieldGet("DLLPROGRAM").str();
        if (stored.empty()) return;
        BuildDll dll{xpp::fieldGet("DLLNAME").str(), DllPrograms(stored)};
        // A program renamed in letter case since it was put in the DLL is named as it is on disk now.
        for (auto& program : dll.programs) program = OnDisk(workPath, program);
        for (const auto& program : dll.programs) RemoveFirst(plan.programs, program);
        plan.dlls.push_back(std::move(dll));
    });
    ForProjectRows("CODE", ws.CurrID, [&plan] {
        if (Flag("EXCLUDEPRO")) RemoveFirst(plan.programs, xpp::alltrim(xpp::fieldGet("FILENAME").str()));
    });
    for (const auto& dll : plan.dlls) RemoveFirst(plan.libs, ImportLibName(dll.name));

    const std::string ownArc = ProjectArcName(plan.name);
    if (xpp::file(xpp::diskPath(workPath + ownArc))) {
        plan.arcFile = ownArc;
    } else {
        const std::vector<std::string> arcs = Names(xpp::directoryOf(workPath + "*.Arc"));
        if (arcs.size() > 1) {
            xpp::msgBox("Error-more then 1 ARC file detected confusion!");
            return m;
        }
        if (arcs.size() == 1) plan.arcFile = arcs.front();
    }

    // A project or batch file that could not be written has been told: the build stops, and no output of an
    // earlier build is shown as this one's.
    // Both name files for the build tool and the batch runner: they hold the names as the file system
    // spells them.
    if (!WriteOrSay(workPath + "VekProj.prj", xpp::toDiskName(ProjectFileText(plan)))) return m;
    const std::string batch = workPath + "IDEBUILD.BAT";
    const std::string results = workPath + "Bresult.txt";
    const std::string diskResults = xpp::diskCreationPath(results);
    if (!WriteOrSay(batch, xpp::toDiskName(BuildBatchText(workPath, lAll)))) return m;
    {
        const xpp::BatchResult run =
            xpp::runBatch({.file = xpp::diskPath(batch), .wait = true, .workDir = {}});
        if (!run.ok) {
            const int error = xpp::fError();
            // No output of an earlier build may pass for this one's.
            xpp::memoWrit(diskResults, "");
            if (run.message.starts_with("Could not start"))
                xpp::msgBox("Could not start the build tool Pbuild: " + StartFailure(error));
            else
                xpp::msgBox(batch + " line " + std::to_string(run.line) + ": " + run.message);
        } else if (run.exitCode != 0) {
            // A build that failed says so at the end of its output.
            std::string text = xpp::memoRead(diskResults);
            if (!text.empty() && !text.ends_with('\n')) text += "\r\n";
            if (!xpp::writeWhole(diskResults, text + "Pbuild ended with exit code " +
                                                  std::to_string(run.exitCode) + "\r\n"))
                xpp::msgBox("Could not write " + results + ": " + WriteFailure(results, xpp::fError()));
        }
    }
    ShowResults(m, xpp::file(diskResults) ? xpp::fromLocaleText(xpp::memoRead(diskResults)) : std::string());
    return m;
}

}  // namespace zy
