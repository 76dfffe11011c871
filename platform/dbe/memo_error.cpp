#include "platform/dbe/memo_error.h"

#include "platform/sys/error.h"

namespace xpp {

void raiseBadMemo(const std::string& path, const std::string& reason) {
    ErrorRef e = makeError(XPP_ERR_READ, 0, "Error while reading a file (" + reason + ")", "memo read");
    e->subSystem = "DBFDBE";
    e->fileName = path;
    e->canDefault = true;
    for (;;) {
        RaiseAnswer a = raise(e);
        if (a.kind == RaiseAnswer::Default) return;
        breakWith(Value(e));
    }
}

}  // namespace xpp
