/*
 * Raises the error for a damaged memo reference and recovers the memo's place from such an error;
 * the operation text and the order of the three args must stay the same on both sides.
 */
#include "platform/dbe/memo_error.h"

namespace xpp {

namespace {

constexpr const char* kOperation = "memo read";

}  // namespace

void raiseBadMemo(const std::string& path, const std::string& reason, const MemoPlace& where) {
    ErrorRef e =
        makeError(XPP_ERR_READ, 0, "Error while reading a file (" + reason + ")", kOperation,
                  Value::array({Value(where.table), Value(double(where.record)), Value(where.field)}));
    e->subSystem = "DBFDBE";
    e->fileName = path;
    e->canDefault = true;
    for (;;) {
        // Any answer but the default leaves through breakWith, so a return tells the caller to use
        // the empty value.
        RaiseAnswer a = raise(e);
        if (a.kind == RaiseAnswer::Default) return;
        breakWith(Value(e));
    }
}

std::optional<MemoPlace> damagedMemoPlace(const Error& e) {
    if (e.genCode != XPP_ERR_READ || e.operation != kOperation || !e.args.isArray()) return std::nullopt;
    const auto& a = *e.args.arr();
    if (a.size() != 3 || !a[0].isString() || !a[1].isNumber() || !a[2].isString()) return std::nullopt;
    return MemoPlace{a[0].str(), std::uint32_t(a[1].num()), a[2].str()};
}

}  // namespace xpp
