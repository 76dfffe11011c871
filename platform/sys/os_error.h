// Windows-compatible OS error numbers (FERROR, osCode) and their texts (DOSERRORMESSAGE).
#pragma once

#include <string>

namespace xpp {

// Maps an errno value to the Windows error number: ENOENT 2, ENOTDIR 3, EMFILE 4, EACCES/EPERM/EROFS 5,
// EBADF 6, ENOMEM 8, EEXIST 80, EAGAIN/EWOULDBLOCK (lock held) 32 or 33, ENOSPC 112, EXDEV 17, ENOTEMPTY 145,
// ETXTBSY 32, others 31. Further numbers the file functions set themselves: 131 seek before the start,
// 183 the target of a rename exists.
int osErrorCode(int errnoValue);
std::string dosErrorMessage(int code);

}  // namespace xpp
