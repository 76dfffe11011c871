/*
 * Tests a planned write against the open orders of the current area and words any refusal for the
 * user. A caller builds the trial with FieldTrial, MarkTrial or AppendTrial and passes it to
 * OrderRefusal before writing.
 */
#include "app/common/order_fit.h"

#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"

namespace zy {

std::optional<std::string> OrderRefusal(const xpp::RecordTrial& trial) {
    if (!xpp::used()) return std::nullopt;
    // In a table of 12 records an append trial is reported as record 13.
    const std::uint32_t recno = trial.appended ? xpp::lastRec() + 1 : xpp::recNo();
    const xpp::KeyFault fault = xpp::orderFault(trial);
    // Order 0 means that no order is at fault.
    if (fault.order == 0) return std::nullopt;
    const std::string text =
        fault.forCondition ? "For " + xpp::ordFor(fault.order) : "Key " + xpp::ordKey(fault.order);
    std::string why = "Can't evaluate expression (" + text + ") of order " + xpp::ordName(fault.order) +
                      " on record " + std::to_string(recno);
    if (fault.error && !fault.error->description.empty()) why += ": " + fault.error->description;
    return why;
}

xpp::RecordTrial FieldTrial(int pos, const xpp::Value& value) {
    xpp::RecordTrial trial;
    trial.fields.emplace_back(pos, value);
    return trial;
}

xpp::RecordTrial MarkTrial(bool deleted) {
    xpp::RecordTrial trial;
    trial.deleted = deleted;
    return trial;
}

xpp::RecordTrial AppendTrial() {
    xpp::RecordTrial trial;
    trial.appended = true;
    return trial;
}

}  // namespace zy
