// The program's one orderly end.
#pragma once

namespace zy {

// APPQuit: closes every work area of the calling thread and ends the program with exit code 0; the
// program's exit procedure then commits and closes what other threads still have open.
[[noreturn]] void APPQuit();

}  // namespace zy
