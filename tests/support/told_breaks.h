// The break teller of a test: records each error that ended an action with nobody told of it.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/sys/action_break.h"

namespace zytest {

// Installs, for its scope, a teller that records each error it is handed (of any thread) and answers
// `shows` (false: it had no way to show it); the previous teller comes back at its end.
class ToldBreaks {
  public:
    explicit ToldBreaks(bool shows = true)
        : previous_(xpp::setBreakTeller([this, shows](const xpp::ErrorRef& e) {
              std::lock_guard lock(mu_);
              errors_.push_back(e);
              return shows;
          })) {}
    ~ToldBreaks() { xpp::setBreakTeller(std::move(previous_)); }
    ToldBreaks(const ToldBreaks&) = delete;
    ToldBreaks& operator=(const ToldBreaks&) = delete;

    std::vector<xpp::ErrorRef> errors() const {
        std::lock_guard lock(mu_);
        return errors_;
    }

  private:
    mutable std::mutex mu_;
    std::vector<xpp::ErrorRef> errors_;
    xpp::BreakTeller previous_;
};

// One way a break ends an action, and what the teller is handed for it.
struct ActionBreak {
    const char* what;
    bool told;         // the user was told of it (the error handler's Cancel)
    xpp::Value value;  // the break's value
    int genCode;       // of the error handed to the teller; 0: none is
    std::string description;
};

// Told of; an error nobody told of; a break without an error.
inline std::vector<ActionBreak> actionBreaks() {
    return {
        {"the handler's Cancel", true,
         xpp::Value(xpp::makeError(xpp::XPP_ERR_WRITE, 0, "Told already", "write")), 0, ""},
        {"an error nobody told of", false,
         xpp::Value(xpp::makeError(xpp::XPP_ERR_RECLOCK, 0, "Record lock failed", "lock")),
         xpp::XPP_ERR_RECLOCK, "Record lock failed"},
        {"a break without an error", false, xpp::Value(), xpp::XPP_ERR_BREAK,
         "Function was terminated by BREAK()"},
    };
}

}  // namespace zytest
