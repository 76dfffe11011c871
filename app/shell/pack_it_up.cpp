#include "app/shell/pack_it_up.h"

#include "app/common/refused_file.h"
#include "app/shell/directory_functions.h"
#include "platform/gui/msg_box.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/os_error.h"
#include "platform/sys/path.h"
#include "platform/sys/process.h"
#include "platform/sys/whole_write.h"
#include "platform/value/text.h"

namespace zy {

std::string SetupBaseName(const std::string& cCurrProj) {
    std::string name = xpp::alltrim(cCurrProj);
    if (xpp::upper(cCurrProj).find(".XPJ") != std::string::npos)
        name = name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
    const auto sep = name.find_last_of("/\\");
    if (sep != std::string::npos) name = name.substr(sep + 1);
    return name;
}

std::vector<std::string> SetupScriptLines(const std::string& dir, const std::string& name, int year) {
    const std::string exe = name + ".exe";
    const auto icon = [&](const char* where) {
        return std::string("Name: \"") + where + name + "\"; Filename: \"{app}\\" + exe +
               "\"; WorkingDir: \"{app}\"; IconIndex: 1";
    };
    return {"[Setup]",
            "OutputBaseFilename=Setup",
            "SourceDir=" + dir,
            "OutputDir=" + dir + "INSTALL",
            "AppName=" + name,
            "AppVerName=" + name + "Ver",
            "AppCopyright=Copyright (C) " + std::to_string(year),
            "DefaultDirName={sd}\\" + name,
            "DisableProgramGroupPage=no",
            "UninstallDisplayIcon={app}\\" + exe,
            "DefaultGroupName=" + name,
            "[Files]",
            "Source: \"" + exe + "\"; DestDir: \"{app}\"",
            "Source: \"c:\\alaska\\xppw32\\runtime\\*.dll\"; DestDir: \"{app}\" ",
            "[Icons]",
            icon("{commonprograms}\\"),
            icon("{userdesktop}\\")};
}

std::vector<std::string> SetupBatchLines(const std::string& dir, const std::string& name) {
    // A Linux folder has no drive to switch to: CD takes the whole path. Both names are quoted, as they may
    // hold blanks; Start's empty program is the one the desktop opens the script with.
    return {"CD \"" + dir + "\"", "Start \"\" \"" + name + ".iss\""};
}

namespace {

std::string WithCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Writes the file whole; a failure is told to the user and leaves no file. True when written.
bool WriteOrSay(const std::string& path, const std::vector<std::string>& lines) {
    if (xpp::writeWhole(xpp::diskCreationPath(path), WithCrLf(lines))) return true;
    xpp::msgBox("Could not write " + path + ": " + WriteFailureText(path, xpp::fError()), "Make Setup");
    return false;
}

}  // namespace

void PackItUp(const SetupJob& job) {
    if (xpp::alltrim(job.CurrProj).empty()) return;
    const std::string name = SetupBaseName(job.CurrProj);
    std::string dir = xpp::alltrim(job.WorkPath);
    if (dir.empty() || dir.back() != '/') dir += "/";
    if (!IsADir(dir + "INSTALL", true)) return;
    const std::string script = dir + name + ".iss";
    if (!xpp::file(xpp::diskPath(dir + name + ".ISS")) &&
        !WriteOrSay(script, SetupScriptLines(dir, name, job.year)))
        return;
    if (!WriteOrSay(dir + "IDESetup.BAT", SetupBatchLines(dir, name))) return;
    // The opener's result is its own business: it shows its own errors. One that cannot start is told.
    const std::string onDisk = xpp::resolvedText(script);
    if (xpp::runProgram(
            {.argv = {job.opener, xpp::diskPath(script)}, .wait = true, .workDir = {}, .outputFile = {}}) < 0)
        xpp::msgBox("Could not open " + onDisk + " with " + job.opener + ": " +
                        xpp::osErrorText(xpp::fError()) +
                        "\nInstall a program that opens installer scripts, or open the script yourself.",
                    "Make Setup");
}

}  // namespace zy
