// The program's run-time error handler.
#pragma once

#include "platform/sys/error.h"
#include "platform/value/value.h"

namespace zy {

// Makes StandardEH the handler of every thread: the start-up thread's error block and the block every
// other thread starts with. Called once at start-up, before other threads exist. A break that ends a user's
// action with nobody told of it is shown then as the handler shows its error, with OK alone (the program's
// break teller, see xpp::endActionOnBreak).
void ErrorSys();

// The handler. Answers silently: 0 for a division by zero, and for an invalid numeric value of a "/" or "%"
// whose last argument is 0; false for a sharing violation on open (OS code 32) and for a failed automatic
// append lock, when the error may default. Otherwise shows the error: in a GUI application a box captioned
// "Xbase++ Error Message" with the error's text, its OS error and the call stack, whose Retry answers true,
// Ignore false, Cancel confirmed with No breaks with the error object, and every other way writes the error
// log and ends the program with exit code 1; in a character-mode application an alert with "Cancel", "Exit
// with LOG file", "Retry" and "Ignore" (the last two when allowed), or, without an application window, the
// log and the end without asking. A damaged file that no answer could get past (see IsUnanswerableDamage) is
// told in a GUI application with what to do, and breaks with the error object: the command ends, the program
// runs on. So is a damaged memo, named by its table, record and field (DamagedMemoText).
xpp::Value StandardEH(const xpp::ErrorRef& oError);

}  // namespace zy
