// The kind of application the program runs as: 3 a GUI application, which ZYUtility is; any other value
// a character-mode application (the error handler and the error log then talk through the console).
#pragma once

namespace zy {

inline constexpr int kAppTypeGui = 3;

// APPTYPE(): 3 unless changed. Program-wide by nature.
int AppType();
// Changes the application type (a character-mode build or a test); returns the previous one.
int SetAppType(int nType);

}  // namespace zy
