// The record, field, lock and client functions on the current work area.
#include "platform/dbe/db_eval_area.h"
#include "platform/dbe/dbe.h"
#include "platform/sys/error.h"

namespace xpp {

namespace {

// Null when no table is open in the selected area. Callers that must have a table use needArea
// instead, which raises an error naming the operation.
WorkArea* current() {
    return WorkAreas::forThisThread().current();
}

}  // namespace

std::uint32_t recNo() {
    return current() ? current()->recNo() : 0;
}
std::uint32_t lastRec() {
    return current() ? current()->lastRec() : 0;
}
void dbGoto(std::uint32_t recno) {
    needArea("DBGOTO").goTo(recno);
}
void dbGoTop() {
    needArea("DBGOTOP").goTop();
}
void dbGoBottom() {
    needArea("DBGOBOTTOM").goBottom();
}
void dbSkip(long n) {
    needArea("DBSKIP").skip(n);
}
long dbSkipper(long n) {
    return needArea("DBSKIPPER").skipper(n);
}
void dbRefresh() {
    if (WorkArea* w = current()) w->reread();
}
// Without a table this is true, so a loop that runs until the end of file stops before its first
// pass.
bool eof() {
    return current() ? current()->eof() : true;
}
bool bof() {
    return current() ? current()->bof() : true;
}
bool found() {
    return current() ? current()->found() : false;
}
double dbPosition() {
    return current() ? current()->position() : 0;
}
void dbGoPosition(double percent) {
    needArea("DBGOPOSITION").goPosition(percent);
}
bool dbAppend() {
    return needArea("DBAPPEND").append();
}
void dbDelete() {
    needArea("DBDELETE").deleteRecord();
}
void dbRecall() {
    needArea("DBRECALL").recall();
}
bool deleted() {
    return current() ? current()->deleted() : false;
}
KeyFault orderFault(const RecordTrial& trial) {
    return current() ? current()->orderFault(trial) : KeyFault{};
}
void dbCommit() {
    needArea("DBCOMMIT").commit();
}

// Goes through the calling thread's areas in use directly, so the selected area stays the same.
void dbCommitAll() {
    for (WorkArea* w : WorkAreas::forThisThread().inUse()) w->commit();
}

void dbPack() {
    needArea("DBPACK").pack();
}
void dbZap() {
    needArea("DBZAP").zap();
}

int fCount() {
    return current() ? current()->fCount() : 0;
}
int fieldPos(std::string_view name) {
    return current() ? current()->fieldPos(name) : 0;
}

// Field numbers start at 1. In a table of 3 fields, 3 gives the last name, while 0 (fieldPos of an
// unknown name) and 4 give "".
std::string fieldName(int index) {
    WorkArea* w = current();
    if (!w || index < 1 || index > w->fCount()) return {};
    return w->field(index).name;
}

Value fieldGet(int index) {
    return needArea("FIELDGET").fieldGet(index);
}
void fieldPut(int index, const Value& v) {
    needArea("FIELDPUT").fieldPut(index, v);
}
// Uses the operation name FIELDPUT, so that a missing table is reported just as the write being
// tried out would report it.
int fieldFault(int index, const Value& v) {
    return needArea("FIELDPUT").fieldFault(index, v);
}
// An unknown name becomes position 0, which the area's index form then refuses; there is no
// separate check here.
Value fieldGet(std::string_view name) {
    WorkArea& a = needArea("FIELDGET");
    return a.fieldGet(a.fieldPos(name));
}
void fieldPut(std::string_view name, const Value& v) {
    WorkArea& a = needArea("FIELDPUT");
    a.fieldPut(a.fieldPos(name), v);
}

// Without a table the result is an empty array, not NIL, so a caller can loop over it
// unconditionally.
Value dbStruct() {
    Array rows;
    if (WorkArea* w = current()) {
        for (const auto& f : w->layout().fields)
            rows.push_back(Value::array(
                {Value(f.name), Value(std::string(1, f.type)), Value(double(f.len)), Value(double(f.dec))}));
    }
    return Value::array(std::move(rows));
}

// The name is checked here only when a table is open. With none, the block is still made, and the
// check falls to its evaluation.
Value fieldBlock(std::string_view name) {
    std::string n(name);
    if (WorkArea* w = current(); w && w->fieldPos(n) == 0) {
        ErrorRef e = makeError(XPP_ERR_NOFIELD, 0, "Unknown symbol for database field", "FIELDBLOCK",
                               Value::array({Value(n)}));
        e->subSystem = "DBFDBE";
        raiseFatal(e);
    }
    // The block holds its own copy of the name, because the view passed in may be gone by the time
    // the block runs.
    return makeBlock(
        [n](std::span<const Value> args) -> Value {
            // Area and position are looked up at each evaluation: after another area is selected,
            // the same block works on that area's field, which may stand at a different position
            // or be absent.
            WorkArea& w = needArea("FIELDBLOCK");
            int i = w.fieldPos(n);
            if (i == 0) {
                ErrorRef e = makeError(XPP_ERR_NOFIELD, 0, "Unknown symbol for database field", "FIELDBLOCK",
                                       Value::array({Value(n)}));
                e->subSystem = "DBFDBE";
                raiseFatal(e);
            }
            // The presence of an argument selects writing. The answer is the argument as passed,
            // not the field read back.
            if (!args.empty()) {
                w.fieldPut(i, args[0]);
                return args[0];
            }
            return w.fieldGet(i);
        },
        "{|x| IIF(x == NIL, " + n + ", " + n + " := x)}");
}

bool dbRLock(std::uint32_t recno) {
    return needArea("DBRLOCK").rLock(recno);
}
// Does nothing without a table, whereas dbRLock raises: there is no lock to give up, but a lock
// asked for must not seem granted.
void dbRUnlock(std::uint32_t recno) {
    if (WorkArea* w = current()) w->rUnlock(recno);
}

Value dbRLockList() {
    Array list;
    if (WorkArea* w = current())
        for (std::uint32_t r : w->lockList()) list.push_back(Value(double(r)));
    return Value::array(std::move(list));
}

bool fLock() {
    return needArea("FLOCK").fLock();
}

void dbUnlock() {
    if (WorkArea* w = current()) w->unlockAll();
}

void dbUnlockAll() {
    for (WorkArea* w : WorkAreas::forThisThread().inUse()) w->unlockAll();
}

bool netErr() {
    return WorkAreas::forThisThread().netErr();
}

// The old value has to be read before the new one is stored, since it is the answer.
bool netErr(bool value) {
    bool previous = WorkAreas::forThisThread().netErr();
    WorkAreas::forThisThread().setNetErr(value);
    return previous;
}

void dbRegisterClient(const Value& client) {
    WorkArea& w = needArea("DBREGISTERCLIENT");
    // The isObject test comes first so that the object is reached only when there is one. The cast
    // serves just as a test that it implements DbClient.
    if (!client.isObject() || !dynamic_cast<DbClient*>(client.obj().get())) {
        ErrorRef e = makeError(XPP_ERR_ARG_TYPE, 0, "Parameter has a wrong data type", "DBREGISTERCLIENT",
                               Value::array({client}));
        raiseFatal(e);
    }
    w.registerClient(client.obj());
}

// A value that is not an object cannot have been registered, so it is ignored rather than raised
// as an error.
void dbDeregisterClient(const Value& client) {
    if (WorkArea* w = current(); w && client.isObject()) w->deregisterClient(client.obj());
}

Value dbClientList() {
    Array list;
    if (WorkArea* w = current())
        for (const auto& c : w->clients()) list.push_back(Value(c));
    return Value::array(std::move(list));
}

// Suspending needs a table and raises without one. Resuming and resetting do nothing then, so they
// can still be called after the table was closed.
void dbSuspendNotifications() {
    needArea("DBSUSPENDNOTIFICATIONS").suspendNotifications();
}
void dbResumeNotifications() {
    if (WorkArea* w = current()) w->resumeNotifications();
}
void dbResetNotifications() {
    if (WorkArea* w = current()) w->resetNotifications();
}

}  // namespace xpp
