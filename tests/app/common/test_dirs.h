// Fresh temporary folders for tests, and the program folder pointed at one of them.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace zytest {

// Points ZYUTILITY_HOME at a folder for the life of the object.
class HomeScope {
  public:
    explicit HomeScope(const std::string& folder) {
        if (const char* old = std::getenv("ZYUTILITY_HOME")) old_ = old, had_ = true;
        ::setenv("ZYUTILITY_HOME", folder.c_str(), 1);
    }
    ~HomeScope() {
        if (had_)
            ::setenv("ZYUTILITY_HOME", old_.c_str(), 1);
        else
            ::unsetenv("ZYUTILITY_HOME");
    }

  private:
    std::string old_;
    bool had_ = false;
};

}  // namespace zytest
