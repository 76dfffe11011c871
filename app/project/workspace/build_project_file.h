// The texts handed to the build tool: its project file "VekProj.prj" and the batch file "IDEBUILD.BAT" that
// calls it, composed from what a build gathered. Every line ends in CR LF; field values keep their stored
// width except where a name rule trims them.
#pragma once

#include <string>
#include <vector>

namespace zy {

// One DLL of the project: its DLLNAME as stored and the names of the programs that make it up.
struct BuildDll {
    std::string name;
    std::vector<std::string> programs;
};

// Everything the project file is made of.
struct BuildPlan {
    std::string compiler, resComp;                           // SETTINGS' COMPILER and RESCOMP as stored
    std::string name, compFlags, linker, linkFlags, objDir;  // PROJECT's fields as stored
    bool makeGui = false, makeDll = false, makeDynDll = false, impPrgFlag = false;
    bool useTools1 = false, useTools2 = false, useToolsN = false, useToolsB = false;
    bool debug = false;
    std::vector<std::string> programs;  // the programs of the target (DLL and excluded ones already left out)
    std::vector<std::string> includes;  // the include texts of the scan, with their quotes or brackets
    std::vector<std::string> libs;      // the work directory's libraries, DLL import libraries left out
    std::vector<std::string> xobjs, xlibs;  // external objects and libraries, untrimmed
    std::vector<BuildDll> dlls;
    std::string arcFile;  // the resource script's file name, or empty
};

// The program or DLL file the project builds: the trimmed NAME, with ".exe" (".dll" for a DLL) appended
// unless the upper-cased name already holds ".EXE" (".DLL").
std::string TargetFileName(const std::string& name, bool makeDll);
// A DLL's file name: the trimmed name, with ".DLL" appended unless it already holds ".DLL".
std::string DllFileName(const std::string& dll);
// A DLL's import library: the trimmed name less its last four characters when it holds ".DLL", + ".LIB".
std::string ImportLibName(const std::string& dll);
// The resource script named after the project: NAME less ".EXE" when it holds it, + ".arc".
std::string ProjectArcName(const std::string& name);
// The compile flags: "/q" put in front unless the flags hold it, trimmed; a DLL gets "/DLL" or
// "/DLL:DYNAMIC" (an existing "/DLL" switch, in any letter case, becoming the dynamic one).
std::string BuildCompileFlags(const std::string& compFlags, bool makeDll, bool makeDynDll);

// The text of "VekProj.prj".
std::string ProjectFileText(const BuildPlan& plan);

// The text of "IDEBUILD.BAT" for the work path `workPath` (ending in a separator): the drive, the "CD" line,
// the build tool's call (with " /a" for `all`) writing its output into the work path's "Bresult.txt", and
// two empty lines.
std::string BuildBatchText(const std::string& workPath, bool all);

}  // namespace zy
