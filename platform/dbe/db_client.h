// A work-area client: an object that a work area notifies of pointer moves and data changes.
#pragma once

#include "platform/value/value.h"

namespace xpp {

// Notification codes sent with EVENT_DB_NOTIFY (mp1). The engine sends 6, 7, 8, 10 and 11; 5, 9 and 13 are
// sent by application code.
enum DbNotifyCode {
    NOTIFY_RECORD_SAVED = 5,
    NOTIFY_RECORD_CHANGED = 6,   // the current record's data changed (field write, delete, recall)
    NOTIFY_RECORD_APPENDED = 7,  // a record was appended and is current
    NOTIFY_BEFORE_MOVE = 8,      // the pointer is about to move
    NOTIFY_POSITIONED = 9,
    NOTIFY_MOVED = 10,          // the pointer was positioned
    NOTIFY_TABLE_CHANGED = 11,  // pack, zap, import, filter, scope or controlling order set or cleared
    NOTIFY_13 = 13,
};

// Objects registered with dbRegisterClient must implement this next to Object. The area calls notify
// synchronously in the thread that acted: notify(EVENT_DB_NOTIFY, code, recno after the event).
class DbClient {
  public:
    virtual ~DbClient() = default;
    virtual void notify(int nEvent, int code, const Value& mp2) = 0;
};

}  // namespace xpp
