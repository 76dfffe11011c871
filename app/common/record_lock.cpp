#include "app/common/record_lock.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/common/area_scope.h"
#include "app/common/field_fit.h"
#include "app/common/message_boxes.h"
#include "app/common/order_fit.h"
#include "app/common/retry_wait.h"
#include "app/common/utilities.h"
#include "platform/dbe/dbe.h"
#include "platform/sys/error.h"
#include "platform/value/date.h"
#include "platform/value/text.h"

namespace zy {

namespace {

using xpp::Value;

enum class Attempts { Done, Refused, Broken };

// Three attempts of `attempt`, judged by the network-error flag after each.
Attempts threeAttempts(const std::function<void()>& attempt) {
    try {
        attempt();
        if (!xpp::netErr()) return Attempts::Done;
        for (int mwait = 2; mwait > 0;) {
            attempt();
            if (!xpp::netErr()) return Attempts::Done;
            RetryWait();
            --mwait;
        }
    } catch (const xpp::BreakException&) {
        return Attempts::Broken;
    }
    return Attempts::Refused;
}

void lockRecord() {
    xpp::dbRLock();
}

void appendRecord() {
    xpp::dbAppend();
}

int areaOf(const Value& alias) {
    return alias.isString() ? xpp::select(alias.str()) : xpp::select();
}

// Why a field of area w2 cannot hold its namesake's value in the current record of area w1 (a number that
// another program wrote with more digits than the field's decimals leave room for); nullopt when every value
// fits.
std::optional<std::string> UnfitValue(int w1, int w2) {
    std::vector<std::pair<std::string, Value>> values;
    {
        AreaScope in(w1);
        for (int x = 1; x <= xpp::fCount(); ++x) values.emplace_back(xpp::fieldName(x), xpp::fieldGet(x));
    }
    AreaScope in(w2);
    for (const auto& [name, v] : values)
        if (const int pos = xpp::fieldPos(name); pos > 0)
            if (auto why = FieldRefusal(pos, v)) return why;
    return std::nullopt;
}

// Why an open order of area w2 cannot make its key or FOR condition for its record (the one an append adds
// when `appended`) once the fields named alike in the current record of area w1 are copied into it; nullopt
// when every order can. REQUIRES: every value fits (UnfitValue).
std::optional<std::string> UnwritableCopy(int w1, int w2, bool appended) {
    xpp::RecordTrial trial;
    trial.appended = appended;
    std::vector<std::pair<std::string, Value>> values;
    {
        AreaScope in(w1);
        for (int x = 1; x <= xpp::fCount(); ++x) values.emplace_back(xpp::fieldName(x), xpp::fieldGet(x));
    }
    AreaScope in(w2);
    for (const auto& [name, v] : values)
        if (const int pos = xpp::fieldPos(name); pos > 0) trial.fields.emplace_back(pos, v);
    return OrderRefusal(trial);
}

}  // namespace

bool RecLock() {
    return threeAttempts(lockRecord) == Attempts::Done;
}

bool AddRec() {
    return threeAttempts(appendRecord) == Attempts::Done;
}

bool RecLockOrTell() {
    const Attempts a = threeAttempts(lockRecord);
    if (a == Attempts::Refused && !xpp::eof()) Errm(kRecordLockedText);
    return a == Attempts::Done;
}

bool AddRecOrTell() {
    const Attempts a = threeAttempts(appendRecord);
    if (a == Attempts::Refused) Errm(kRecordLockedText);
    return a == Attempts::Done;
}

void CommitUnlock() {
    xpp::HeldLocks held;
    xpp::dbCommit();
    held.unlock();
}

void CommitUnlockAll() {
    xpp::HeldLocks::everyArea().commitUnlock();
}

bool CopyRec(const Value& cFileFrom, const Value& cFileTo, const Value& lAppend) {
    Value append = lAppend;
    Default(append, Value(false));
    const int w1 = areaOf(cFileFrom);
    const int w2 = areaOf(cFileTo);
    bool lRetVal = true;
    try {
        std::uint32_t source = 0;
        std::uint32_t target = 0;
        if (w1 == w2) {
            AreaScope in(w1);
            source = xpp::recNo();
        }
        const bool appending = append.isLogical() && append.log();
        auto why = UnfitValue(w1, w2);
        if (!why) why = UnwritableCopy(w1, w2, appending);
        if (why) {
            Errm("Can't copy the record: " + *why);
            return false;
        }
        if (appending) {
            AreaScope in(w2);
            if (!AddRecOrTell()) return false;
        }
        if (w1 == w2) {
            AreaScope in(w1);
            target = xpp::recNo();
            const int fields = xpp::fCount();
            for (int x = 1; x <= fields; ++x) {
                xpp::dbGoto(source);
                const Value v = xpp::fieldGet(x);
                xpp::dbGoto(target);
                xpp::fieldPut(x, v);
            }
        } else {
            int fields = 0;
            {
                AreaScope in(w1);
                fields = xpp::fCount();
            }
            for (int x = 1; x <= fields; ++x) {
                std::string name;
                Value v;
                {
                    AreaScope in(w1);
                    name = xpp::fieldName(x);
                    v = xpp::fieldGet(x);
                }
                AreaScope in(w2);
                if (const int pos = xpp::fieldPos(name); pos > 0) xpp::fieldPut(pos, v);
            }
        }
    } catch (const xpp::BreakException&) {
        lRetVal = false;  // a copy broken off is no copy
    }
    return lRetVal;
}

Value NilValue(const std::string& cType) {
    if (cType == "N") return Value(0);
    if (cType.empty() || xpp::contains(cType, "C,M")) return Value("");
    if (cType == "D") return Value(xpp::ctod("  /  /    "));
    if (cType == "L") return Value(false);
    return {};
}

}  // namespace zy
