/*
 * Words a failed file operation so that the user knows what to mend. Both message functions deal
 * with a full disk before they look at the file, and try a probe file in the folder only when the
 * file itself is not there. A folder that takes no new file is thus named instead of a file that
 * could never be made in it.
 */
#include "app/common/refused_file.h"

#include "platform/sys/dir_probe.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/file_io.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/os_error.h"
#include "platform/sys/path.h"

namespace zy {

namespace {

// The probe that tells whether a folder takes new files, as the directory test names it.
constexpr const char* kProbeFile = "XYXYXY.TXT";

// Error numbers of a write the disk refused: no space left, or past the size the process may write.
constexpr int kDiskFull = 112;
constexpr int kTooLarge = 223;

// Zero means that no system error number is known, so a plain word keeps the sentence around it
// complete.
std::string Cause(int osCode) {
    return osCode != 0 ? xpp::osErrorText(osCode) : std::string("refused");
}

}  // namespace

std::string FullFilePath(const std::string& name) {
    const std::string native = xpp::nativePath(name);
    if (!native.empty() && native.front() == '/') return native;
    // Nothing is put between the two parts, so the current directory must come with its closing
    // separator: "/home/u/" and "a.dbf" give "/home/u/a.dbf".
    return xpp::currentDirectory() + native;
}

std::string WriteFailureText(const std::string& path, int error) {
    const std::string folder = xpp::dirOf(path);
    if (error == 3) return "the folder " + folder + " does not exist";
    const std::string cause = Cause(error);
    if (error == kDiskFull || error == kTooLarge)
        return cause + ".\nMake room on the disk of the folder " + folder + ".";
    // When the file exists and when the folder passes the probe, neither is blamed further and the
    // bare cause below is the answer.
    if (error == 5) {
        if (xpp::file(xpp::diskPath(path))) return cause + ".\nMake " + path + " writable for you.";
        if (!folder.empty() && !xpp::probeNewFile(xpp::diskPath(folder), kProbeFile))
            return cause + ".\nThe folder " + folder +
                   " takes no new file: make it writable for you, or choose a folder you may write to.";
    }
    return cause;
}

std::string RefusedFileText(const xpp::Error& e) {
    if (e.fileName.empty()) return e.description;
    const std::string path = FullFilePath(e.fileName);
    const std::string folder = xpp::dirOf(path);
    if (e.osCode == kDiskFull || e.osCode == kTooLarge)
        return "The disk of the folder " + folder + " is full: " + xpp::baseName(path) +
               " could not be written (" + Cause(e.osCode) + ").\nMake room on that disk.";
    if (!xpp::file(path) && !xpp::probeNewFile(folder, kProbeFile)) {
        // Read after the probe, so an error number pending then goes before the one in `e`, which
        // serves when there is none.
        const int why = xpp::fError() != 0 ? xpp::fError() : e.osCode;
        return "The folder " + folder + " cannot take the new file " + xpp::baseName(path) + " (" +
               Cause(why) +
               ").\nMake the folder writable for you, or start the program in a folder you may write to.";
    }
    std::string text = path + ": " + e.description;
    if (e.osCode != 0) text += " (" + xpp::dosErrorMessage(e.osCode) + ")";
    return text + "\nMake the file readable and writable, then start the program again.";
}

}  // namespace zy
