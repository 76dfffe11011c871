// The C library's locale of a desktop set to another language, for a scope: every category set as the
// program's start sets it from LANG, the locale before it back at the scope's end. The process has one
// locale, so the scope holds for every thread: a test sets it once the program's windows are up, as the
// desktop's locale is in force in every thread of the running program.
#pragma once

#include <clocale>
#include <cstdio>
#include <string>

namespace zytest {

class DesktopLocale {
  public:
    explicit DesktopLocale(const std::string& name) {
        if (const char* was = std::setlocale(LC_ALL, nullptr)) before_ = was;
        held_ = std::setlocale(LC_ALL, name.c_str()) != nullptr;
    }
    ~DesktopLocale() { std::setlocale(LC_ALL, before_.c_str()); }
    DesktopLocale(const DesktopLocale&) = delete;
    DesktopLocale& operator=(const DesktopLocale&) = delete;

    // The locale is in force and writes numbers with a comma, as German and French desktops do (false when
    // the machine lacks it: scripts/install-deps.sh makes de_DE.UTF-8 and fr_FR.UTF-8).
    bool writesComma() const {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.2f", 3.75);
        return held_ && std::string(buf) == "3,75";
    }

  private:
    std::string before_;
    bool held_ = false;
};

}  // namespace zytest
