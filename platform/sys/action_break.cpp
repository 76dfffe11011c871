#include "platform/sys/action_break.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

#include "platform/sys/lasting.h"

namespace xpp {

namespace {

std::mutex gTellerMutex;
Lasting<BreakTeller> gTeller;

BreakTeller teller() {
    std::lock_guard lock(gTellerMutex);
    return *gTeller;
}

// The error a break carries; a break without one as error 333.
ErrorRef untoldBreakError(const BreakException& b) {
    if (ErrorRef e = b.value().as<Error>()) return e;
    return makeError(XPP_ERR_BREAK, 0, "Function was terminated by BREAK()", "BREAK");
}

void tellOnStandardError(const Error& e) {
    std::string line = std::to_string(e.genCode) + " " + e.description;
    if (!e.operation.empty()) line += " (" + e.operation + ")";
    if (!e.fileName.empty()) line += " " + e.fileName;
    std::fprintf(stderr, "Action broken off: %s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace

void endActionOnBreak(const BreakException& b) noexcept {
    if (b.userTold()) return;
    try {
        const ErrorRef e = untoldBreakError(b);
        try {
            if (const BreakTeller tell = teller(); tell && tell(e)) return;
        } catch (...) {
            // The teller could not show it: the fallback below tells it.
        }
        tellOnStandardError(*e);
    } catch (...) {
        // Nothing is left to tell it with (no memory for its text); the action has ended all the same.
    }
}

BreakTeller setBreakTeller(BreakTeller teller) {
    std::lock_guard lock(gTellerMutex);
    std::swap(*gTeller, teller);
    return teller;
}

}  // namespace xpp
