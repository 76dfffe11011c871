// What the user reads when another user (another copy of the program, another xBase program) holds a
// catalogue row an action needs: the action left undone, the table's file and the row, and to try again.
#pragma once

#include <cstdint>
#include <string>

namespace zy {

// "`undone`: record N of FILE (`what`) is locked by another user. Try again when they are done with it."
// FILE is the data file of the current area; the part in brackets is left out when `what` is empty.
std::string HeldRowText(const std::string& undone, std::uint32_t recno, const std::string& what);

// Shows HeldRowText in a message box.
void TellHeldRow(const std::string& undone, std::uint32_t recno, const std::string& what);

}  // namespace zy
