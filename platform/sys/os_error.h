// Windows-compatible OS error numbers (FERROR, osCode) and their texts: DOSERRORMESSAGE's, and the cause in
// the words this system's own messages use.
#pragma once

#include <string>

namespace xpp {

// Maps an errno value to the Windows error number: ENOENT 2, ENOTDIR 3, EMFILE 4, EACCES/EPERM/EROFS 5,
// EBADF 6, ENOMEM 8, EEXIST 80, EAGAIN/EWOULDBLOCK (lock held) 32 or 33, ENOSPC 112, EFBIG (past the size the
// process may write) 223, EXDEV 17, ENOTEMPTY 145, ETXTBSY 32, others 31. Further numbers the file functions
// set themselves: 131 seek before the start, 183 the target of a rename exists.
int osErrorCode(int errnoValue);
std::string dosErrorMessage(int code);
// The cause behind error number `code` in words, as the system names it ("No such file or directory",
// "Permission denied", ...): what the program's own messages say after a failed start, write or rename.
// The key store's own results (a damaged store file, a deleted key) are named too.
std::string osErrorText(int code);
// The C library's text of an errno value as it reads in English ("File too large"), whatever language the
// desktop's locale would give it: messages and error logs read alike everywhere.
std::string errnoText(int errnoValue);

}  // namespace xpp
