// A file whose contents the engine cannot use (a table cut short, an index naming records the table does not
// hold, a page that makes no sense): how it is told, so that no file's contents end the program.
#pragma once

#include <string>

#include "platform/sys/error.h"

namespace zy {

// Whether `e` tells of a damaged file rather than of a lock or a missing file.
bool IsDamage(const xpp::Error& e);

// Whether `e` is a damaged file that the handler can only answer by ending the program: a damage naming its
// file that allows neither retry, nor default, nor substitution.
bool IsUnanswerableDamage(const xpp::Error& e);

// What the user reads for a damaged user file: the file, the fault, and what to do (an index is deleted and
// made again from its table; a table comes from a backup).
std::string DamagedFileText(const xpp::Error& e);

}  // namespace zy
