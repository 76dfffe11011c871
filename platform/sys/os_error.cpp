/*
 * Translates errno values into Windows error numbers and gives English texts for both kinds of
 * number. The result of osErrorCode is what dosErrorMessage and osErrorText take, while errnoText
 * works on the raw errno value. The mapping is many to one, so the errno value cannot be recovered
 * from the code. The functions share no changing state.
 */
#include "platform/sys/os_error.h"

#include <locale.h>
#include <string.h>

#include <cerrno>

namespace xpp {

// Several causes fold into one number, and the texts follow the number: ENOTDIR gives 3, which
// osErrorText words as "No such file or directory", and EISDIR gives 5, worded "Permission
// denied". A caller that needs the exact cause must keep the errno value and use errnoText.
int osErrorCode(int e) {
    switch (e) {
        case 0:
            return 0;
        case ENOENT:
            return 2;
        case ENOTDIR:
            return 3;
        case EMFILE:
        case ENFILE:
            return 4;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
            return 5;
        case EBADF:
            return 6;
        case ENOMEM:
            return 8;
        // A non-blocking lock request can fail with EAGAIN when another holder is in the way, and
        // opening a running program's file for writing gives ETXTBSY. Both count as a file in use.
        case EAGAIN:
        case ETXTBSY:
            return 32;
        case EXDEV:
            return 17;
        case ENOTEMPTY:
            return 145;
        case EEXIST:
            return 80;
        case ENOSPC:
            return 112;
        case EFBIG:
            return 223;
        case ENAMETOOLONG:
            return 206;
        case EINVAL:
            return 87;
        // 31 has no case of its own in either text function, so it reaches their default branches:
        // "A device attached to the system is not functioning" and "Input/output error".
        default:
            return 31;
    }
}

std::string dosErrorMessage(int code) {
    switch (code) {
        case 0:
            return "The operation completed successfully";
        case 2:
            return "The system cannot find the file specified";
        case 3:
            return "The system cannot find the path specified";
        case 4:
            return "The system cannot open the file";
        case 5:
            return "Access is denied";
        case 6:
            return "The handle is invalid";
        case 8:
            return "Not enough storage is available to process this command";
        case 17:
            return "The system cannot move the file to a different disk drive";
        case 32:
            return "The process cannot access the file because it is being used by another process";
        case 33:
            return "The process cannot access the file because another process has locked a portion of the "
                   "file";
        case 80:
            return "The file exists";
        case 87:
            return "The parameter is incorrect";
        case 112:
            return "There is not enough space on the disk";
        case 131:
            return "An attempt was made to move the file pointer before the beginning of the file";
        case 145:
            return "The directory is not empty";
        case 183:
            return "Cannot create a file when that file already exists";
        case 206:
            return "The filename or extension is too long";
        case 223:
            return "The file size exceeds the limit allowed and cannot be saved";
        default:
            return "A device attached to the system is not functioning";
    }
}

// clang-format off
std::string osErrorText(int code) {
    switch (code) {
        case 0: return "Success";
        case 2: case 3: return "No such file or directory";
        case 4: return "Too many open files";
        case 5: return "Permission denied";
        case 6: return "Bad file descriptor";
        case 8: return "Cannot allocate memory";
        case 17: return "Invalid cross-device link";
        case 32: return "The file is in use by another process";
        case 33: return "Part of the file is locked by another process";
        case 80: case 183: return "File exists";
        case 87: return "Invalid argument";
        case 112: return "No space left on device";
        case 131: return "Position before the start of the file";
        case 145: return "Directory not empty";
        case 206: return "File name too long";
        case 223: return "File too large";
        // osErrorCode returns neither this number nor 1018, so no errno value leads to these two
        // texts.
        case 1009: return "The key store file is damaged";
        case 1018: return "The key was deleted";
        default: return "Input/output error";
    }
}
// clang-format on

std::string errnoText(int errnoValue) {
    // The C locale, made once for the whole program and never changed: strerror_l reads it from any thread.
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(0));
    // newlocale gives a null locale when it fails; the text then carries only the number, as in
    // "error 27".
    return c ? ::strerror_l(errnoValue, c) : "error " + std::to_string(errnoValue);
}

}  // namespace xpp
