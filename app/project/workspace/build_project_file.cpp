/*
 * Turns a gathered build plan into the text of a project file and a batch file, without touching
 * the disk itself. ProjectFileText writes the settings, then a root list of the files to build,
 * then one section for each of them. The small name rules are shared between the list and the
 * sections, so that an entry and its section heading are spelled alike.
 */
#include "app/project/workspace/build_project_file.h"

#include <utility>

#include "app/project/workspace/tool_start.h"
#include "platform/value/text.h"

namespace zy {

namespace {

// Only the text is put in upper case, so the part must be given in upper case to be found.
bool Holds(const std::string& text, const char* part) {
    return xpp::upper(text).find(part) != std::string::npos;
}

// `text` without its last four characters (all of it gone when it is shorter).
std::string LessExtension(const std::string& text) {
    return text.substr(0, text.size() < 4 ? 0 : text.size() - 4);
}

// An include text without the quotes, apostrophes or square brackets around it; angle brackets stay. Only
// the pair the text stands between goes: an apostrophe or a bracket inside a name is part of it.
std::string CleanInclude(const std::string& text) {
    // Both ends must match: "[a.ch]" in brackets gives a.ch, while <a.ch> is returned whole. The
    // size test keeps a lone quote from being taken as both ends.
    for (const auto& [open, close] : {std::pair{'"', '"'}, std::pair{'\'', '\''}, std::pair{'[', ']'}})
        if (text.size() >= 2 && text.front() == open && text.back() == close)
            return text.substr(1, text.size() - 2);
    return text;
}

class Lines {
  public:
    Lines& operator<<(const std::string& line) {
        text_ += line + "\r\n";
        return *this;
    }
    std::string text() const { return text_; }

  private:
    std::string text_;
};

std::string YesNo(bool v) {
    return v ? "yes" : "no";
}

// Four characters go without a look for a dot, so the program needs a three-letter extension and
// no trailing blanks: "MAIN.PRG" gives "MAIN.obj".
std::string ObjectName(const std::string& program) {
    return LessExtension(program) + ".obj";
}

}  // namespace

std::string TargetFileName(const std::string& name, bool makeDll) {
    const std::string trimmed = xpp::alltrim(name);
    if (makeDll) return Holds(trimmed, ".DLL") ? trimmed : trimmed + ".dll";
    return Holds(trimmed, ".EXE") ? trimmed : trimmed + ".exe";
}

std::string DllFileName(const std::string& dll) {
    const std::string trimmed = xpp::alltrim(dll);
    return Holds(trimmed, ".DLL") ? trimmed : trimmed + ".DLL";
}

// "abc.dll" and "abc" both give "abc.LIB".
std::string ImportLibName(const std::string& dll) {
    const std::string trimmed = xpp::alltrim(dll);
    return (Holds(trimmed, ".DLL") ? LessExtension(trimmed) : trimmed) + ".LIB";
}

std::string ProjectArcName(const std::string& name) {
    const std::string trimmed = xpp::alltrim(name);
    return (Holds(name, ".EXE") ? LessExtension(trimmed) : trimmed) + ".arc";
}

std::string BuildCompileFlags(const std::string& compFlags, bool makeDll, bool makeDynDll) {
    // The search for "/q" minds letter case. Flags of "/W" become "/q /W", and empty flags become
    // "/q" after trimming.
    std::string flags =
        xpp::alltrim(compFlags.find("/q") != std::string::npos ? compFlags : "/q " + compFlags);
    if (!makeDll) return flags;
    if (makeDynDll) {
        // Leaves flags that are already dynamic alone; the replacement below would otherwise turn
        // them into "/DLL:DYNAMIC:DYNAMIC".
        if (Holds(flags, "/DLL:DYNAMIC")) return flags;
        // The position is found in an upper-case copy and used on the original, so the other flags
        // keep their case: "/q /dll /W" becomes "/q /DLL:DYNAMIC /W".
        const std::size_t at = xpp::upper(flags).find("/DLL");
        if (at != std::string::npos) return flags.replace(at, 4, "/DLL:DYNAMIC");
        return flags + " /DLL:DYNAMIC";
    }
    return Holds(flags, "/DLL") ? flags : flags + " /DLL";
}

std::string ProjectFileText(const BuildPlan& plan) {
    const std::string target = TargetFileName(plan.name, plan.makeDll);
    const std::string blanks = "   ";
    // Programs whose names begin with an underscore are left out unless impPrgFlag is set. The
    // object and source lists of the target both use this test and so stay in step; the programs
    // of a DLL do not pass through it.
    const auto passes = [&plan](const std::string& program) {
        return plan.impPrgFlag || !program.starts_with('_');
    };

    Lines out;
    out << "[PROJECT]";
    out << " COMPILE       = " + plan.compiler;
    out << " COMPILE_FLAGS = " + BuildCompileFlags(plan.compFlags, plan.makeDll, plan.makeDynDll);
    out << " DEBUG         = " + YesNo(plan.debug);
    out << " GUI           = " + YesNo(plan.makeGui);
    out << " LINKER        = " + plan.linker;
    out << " LINK_FLAGS    = " + plan.linkFlags;
    out << " RC_COMPILE    = " + plan.resComp;
    out << " RC_FLAGS      = /v";
    if (!xpp::alltrim(plan.objDir).empty()) out << " OBJ_DIR       = " + plan.objDir;
    out << " ROOT.XPJ";
    out << "[ROOT.XPJ]";
    // This entry and the heading of the target's section below come from the same string and must
    // stay equal.
    out << target;
    for (const auto& dll : plan.dlls) out << DllFileName(dll.name);
    out << ""
        << "";
    out << "[" + target + "]";
    out << "// $START-AUTODEPEND";
    // Include texts holding neither ".CH" nor ".PRG" are left out of the dependencies.
    for (const auto& include : plan.includes)
        if (Holds(include, ".CH") || Holds(include, ".PRG")) out << blanks + CleanInclude(include);
    // An arc file "TOOLS.arc" is listed here as "TOOLS.res", and under its own name after the
    // dependency block.
    if (!plan.arcFile.empty()) out << blanks + LessExtension(plan.arcFile) + ".res";
    for (const auto& program : plan.programs)
        if (passes(program)) out << blanks + ObjectName(program);
    out << "// $STOP-AUTODEPEND";
    out << blanks + plan.arcFile;
    for (const auto& lib : plan.libs) out << blanks + lib;
    if (plan.useTools1) out << "   XBTBASE1.LIB";
    if (plan.useTools2) out << "   XBTBASE2.LIB";
    if (plan.useToolsN) out << "   XBTNETW.LIB";
    if (plan.useToolsB) out << "   XBTNETB.LIB";
    for (const auto& program : plan.programs)
        if (passes(program)) out << blanks + program;
    for (const auto& obj : plan.xobjs) out << blanks + obj;
    for (const auto& lib : plan.xlibs) out << blanks + lib;
    // The target lists each DLL by its import library; the DLL itself is built by its own section
    // below.
    for (const auto& dll : plan.dlls) out << blanks + ImportLibName(dll.name);
    for (const auto& dll : plan.dlls) {
        out << "";
        // Uses the same name rule as the root list, so each DLL entry there finds its section.
        out << "[" + DllFileName(dll.name) + "]";
        out << "// $START-AUTODEPEND";
        for (const auto& program : dll.programs) out << blanks + ObjectName(program);
        out << "// $STOP-AUTODEPEND";
        for (const auto& program : dll.programs) out << blanks + program;
    }
    return out.text();
}

std::string BuildBatchText(const std::string& workPath, bool all) {
    // The work path is joined directly to the file name, so it must end in a separator, and the
    // quotes let it hold blanks. "2>&1" has to follow the file redirection for error output to
    // reach the same file.
    const std::string call = std::string("Pbuild \"VekProj.prj\"") + (all ? " /a" : "") + " > \"" + workPath +
                             "Bresult.txt\" 2>&1";
    return FdBatchText(workPath, call) + "\r\n\r\n";
}

}  // namespace zy
