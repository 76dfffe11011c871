// Opening the tables that applying a dictionary works on, and closing them again on every way out.
#pragma once

#include <string>

namespace zy {

// Opens `file` through `engine` in a new work area as NetUse does (shared, or exclusive), which becomes
// current. False when it did not open, with `failure` saying why (NetUse's message), also when the table is
// open in this thread already or another program or work area holds it in a way that excludes the open.
bool OpenApplyTable(const std::string& file, bool exclusive, const std::string& engine, std::string& failure);

// The work area that is current at construction, closed by close() on the normal way out, or when the
// object goes while an error unwinds (a second error of that close is not shown: the first one goes on).
class ApplyAreaGuard {
  public:
    ApplyAreaGuard();
    ~ApplyAreaGuard();
    ApplyAreaGuard(const ApplyAreaGuard&) = delete;
    ApplyAreaGuard& operator=(const ApplyAreaGuard&) = delete;
    // Closes the area now; a run-time error of the close goes to the thread's handler as usual.
    void close();

  private:
    int area_ = 0;
};

}  // namespace zy
