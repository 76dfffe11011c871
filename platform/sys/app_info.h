// The program and its environment: APPNAME, the program folder, VERSION, OS, GETENV.
#pragma once

#include <string>
#include <string_view>

namespace xpp {

// APPNAME(lFullPath): the executable's full path (from /proc/self/exe) with true, its file name without
// the folder with false.
std::string appName(bool fullPath = false);
// The folder that holds the program's own files ("Kestrix.ini", the dictionary tables), ending in "/":
// the environment variable ZYUTILITY_HOME when it is set and not empty, else the executable's folder.
std::string programFolder();
// VERSION(): "major.minor" of the platform; VERSION(1) the major, (2) the minor, (3) the build number.
std::string version(int part = 0);
// OS(): the operating system's name, release and machine, e.g. "Linux 6.1.0-18-amd64 x86_64".
std::string os();
// GETENV(name): the value of an environment variable, "" when it is not set.
std::string getEnv(std::string_view name);

}  // namespace xpp
