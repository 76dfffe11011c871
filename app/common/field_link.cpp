#include "app/common/field_link.h"

#include "app/common/area_scope.h"
#include "app/common/field_fit.h"
#include "app/common/message_boxes.h"
#include "app/common/order_fit.h"
#include "app/common/record_lock.h"
#include "app/common/table_text.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/identifier.h"
#include "platform/sys/error.h"

namespace zy {

namespace {

using xpp::Value;

struct FieldRef {
    std::string alias;  // "" for the current area
    std::string field;
};

FieldRef splitFieldText(const std::string& text) {
    const auto arrow = text.find("->");
    if (arrow == std::string::npos) return {{}, text};
    return {text.substr(0, arrow), text.substr(arrow + 2)};
}

// The field's position in the current area; "unknown field" (65) when it has
// none.
int fieldIndex(const FieldRef& ref) {
    const int pos = xpp::fieldPos(ref.field);
    if (pos == 0) {
        auto e = xpp::makeError(xpp::XPP_ERR_NOFIELD, 0, "Unknown symbol for database field", ref.field);
        xpp::raiseFatal(e);
    }
    return pos;
}

// A field's value as the user reads it (ShownValue); a memo that holds letters the program's text lacks with
// each such letter named (UnshownLettersText), as a text cell shows them, so that no "?" stands for them.
Value shownField(const FieldRef& ref) {
    const Value stored = xpp::fieldGet(fieldIndex(ref));
    if (stored.isMemo())
        if (auto named = UnshownLettersText(stored)) return Value::memo(std::move(*named));
    return ShownValue(stored);
}

// The field's value as the user reads it (shownField).
Value readField(const FieldRef& ref) {
    if (ref.alias.empty()) return shownField(ref);
    AreaScope in(ref.alias);
    return shownField(ref);
}

// Whether `given` is the text a memo of letters the program's text lacks shows (shownField): handed back
// unchanged, it is no edit, and nothing is written over the letters.
bool namedMemoUnchanged(const FieldRef& ref, const Value& given) {
    if (!given.isString() || (!ref.alias.empty() && xpp::select(ref.alias) == 0)) return false;
    const AreaScope in = ref.alias.empty() ? AreaScope(xpp::select()) : AreaScope(ref.alias);
    const Value stored = xpp::fieldGet(fieldIndex(ref));
    if (!stored.isMemo()) return false;
    const auto named = UnshownLettersText(stored);
    return named && *named == given.str();
}

}  // namespace

FieldLink::FieldLink(std::string text, std::string alias, std::string field)
    : xpp::Block("{|x| IIf(x==Nil," + text + ",WriteField('" + text + "',x)) }"),
      fieldText_(std::move(text)),
      alias_(std::move(alias)),
      field_(std::move(field)) {}

Value FieldLink::eval(std::span<const Value> args) {
    if (args.empty() || args[0].isNil()) return ShownInForm(form_, readField({alias_, field_}), width_);
    if (namedMemoUnchanged({alias_, field_}, args[0])) return args[0];
    std::string why;
    const auto stored = StoredFromForm(form_, args[0], why);
    if (!stored) {
        Errm(why + ": nothing was stored");
        return args[0];
    }
    WriteField(fieldText_, *stored);
    return args[0];
}

std::optional<std::string> FieldLink::refusal(int pos, const Value& edited) const {
    std::string why;
    const auto stored = StoredFromForm(form_, edited, why);
    if (!stored) return why;
    return GivenValueRefusal(pos, *stored);
}

const FieldLink* FieldLinkOf(const Value& link) {
    return link.isBlock() ? dynamic_cast<const FieldLink*>(link.block().get()) : nullptr;
}

Value EditBlock(const std::string& cFieldName) {
    const FieldRef ref = splitFieldText(cFieldName);
    if ((!ref.alias.empty() || cFieldName.find("->") != std::string::npos) && !xpp::isIdentifier(ref.alias))
        return {};
    if (!xpp::isIdentifier(ref.field)) return {};
    return Value(xpp::BlockRef(std::make_shared<FieldLink>(cFieldName, ref.alias, ref.field)));
}

Value WriteField(const std::string& cField, const Value& xValue) {
    try {
        FieldRef ref = splitFieldText(cField);
        if (ref.alias.empty()) ref.alias = xpp::alias();
        AreaScope in(ref.alias);
        const int pos = fieldIndex(ref);
        const Value stored = TableValue(xValue);
        if (const auto why = GivenValueRefusal(pos, xValue)) {
            Errm(*why + ": nothing was stored");
        } else if (RecLock()) {
            xpp::HeldLocks held;
            // The orders' keys are made for the record as the lock has read it, with the new value.
            if (const auto refusal = OrderRefusal(FieldTrial(pos, stored))) {
                held.unlock();
                Errm(*refusal + ". Nothing was stored.");
            } else {
                xpp::fieldPut(pos, stored);
                held.commitUnlock();
            }
        } else {
            // Whoever holds the record may have changed it: the record is read again, so that what shows
            // of it after the refusal is what the file holds.
            xpp::dbSkip(0);
            Errm(kRecordLockedText);
        }
    } catch (const xpp::BreakException& b) {
        // The handler showed the error and the user abandoned the write: the lock is gone with its holder and
        // the record shows what the file holds. A break nobody told of belongs to whoever asked for breaks.
        if (!b.userTold()) throw;
    }
    return xValue;
}

}  // namespace zy
