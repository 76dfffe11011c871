// The program's start-up: the set-up procedures that run before the main procedure.
#pragma once

namespace zy {

// The application's own set-up. It has nothing to do.
void AppSys();

// Runs the set-up procedures in order: the run-time error handler (ErrorSys), the table engines (dbeSys),
// the application's set-up (AppSys).
void StartUp();

}  // namespace zy
