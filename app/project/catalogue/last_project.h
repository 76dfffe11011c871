// The project loaded last, remembered in the value "LastProj" of the key
// "HKEY_LOCAL_MACHINE\SOFTWARE\VEKSIDE". The key store is per user, so each user has a last project of
// their own. The key is never created here: the value is kept only where the key exists.
#pragma once

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace zy {

// Writes the project ID `cProj` exactly as given (blanks kept) as REG_SZ. True in every case; when the key
// is missing nothing is written and nothing is said, but a store that refuses the write (not writable,
// damaged, locked too long) is told in a message box.
bool SaveLastProj(std::string_view cProj);

// Makes the key when it is missing (IDE mode's start-up). True when the key is there afterwards.
bool CreateLastProjKey();

// Why the key cannot be made: the store file's path and the cause ("the file is damaged; ..." for a file this
// program did not write); "" when it can.
std::string LastProjKeyFailure();

// The stored ID; "" when the key cannot be opened; NIL when the key is there but the value is missing or
// cannot be read.
xpp::Value GetLastProj();

}  // namespace zy
