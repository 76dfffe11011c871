#include "app/common/expression_test.h"

#include "app/common/damaged_file.h"
#include "app/common/message_boxes.h"
#include "app/common/utilities.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/filter_functions.h"
#include "platform/dbe/memo_error.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/scan_watch.h"
#include "platform/macro/compile.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/error.h"
#include "platform/sys/hold_errors.h"
#include "platform/sys/os_error.h"
#include "platform/value/text.h"

namespace zy {

namespace {

using xpp::Value;

// Element `column` (2 type, 3 length, 4 decimals) of field x's row of the
// structure.
Value structureItem(int x, int column) {
    const Value structure = xpp::dbStruct();
    return (*(*structure.arr())[std::size_t(x - 1)].arr())[std::size_t(column - 1)];
}

// Why a value does not suit its use; "" when it does.
std::string typeFault(const Value& v, TextUse use) {
    switch (use) {
        case TextUse::Condition:
            return v.isLogical() ? std::string() : "it does not give a logical value";
        case TextUse::Key: {
            const char t = v.valtype();
            return t == 'C' || t == 'N' || t == 'D' || t == 'L'
                       ? std::string()
                       : "it does not give a text, number, date or logical value";
        }
        case TextUse::Value:
            break;
    }
    return {};
}

// Evaluates `t` once on the current record with every error breaking off the evaluation. "" when it
// evaluates to a value that suits its use (and, when `type` is given, has that type); "-" when it does not
// evaluate (its error's description in `why`, when given); otherwise the type fault.
std::string evaluationFault(const TypedText& t, char type = 0, std::string* why = nullptr) {
    xpp::HoldErrors breakOnError;
    try {
        const Value v = xpp::evalMacro(t.text);
        std::string fault = typeFault(v, t.use);
        if (fault.empty() && type != 0 && v.valtype() != type)
            fault = "it gives a value of another type than on the record the run started from";
        return fault;
    } catch (const xpp::BreakException& b) {
        if (why)
            if (const auto e = b.value().as<xpp::Error>()) *why = e->description;
        return "-";
    }
}

// The type of the value `t` gives on the current record; 0 when it does not evaluate.
char valueType(const TypedText& t) {
    xpp::HoldErrors breakOnError;
    try {
        return xpp::evalMacro(t.text).valtype();
    } catch (const xpp::BreakException&) {
        return 0;
    }
}

}  // namespace

bool EvaluationError(const xpp::Error& e) {
    if (e.osCode != 0) return false;
    switch (e.genCode) {
        case xpp::XPP_ERR_ARG_VALUE:
        case xpp::XPP_ERR_ARG_TYPE:
        case xpp::XPP_ERR_ARG_MISSING:
        case xpp::XPP_ERR_ARRAY_INDEX:
        case xpp::XPP_ERR_NUM_OVERFLOW:
        case xpp::XPP_ERR_SYNTAX:
        case xpp::XPP_ERR_NOFUNC:
        case xpp::XPP_ERR_NOVAR:
        case xpp::XPP_ERR_NOMETHOD:
        case xpp::XPP_ERR_NOMEMBER:
        case xpp::XPP_ERR_KEY_LEN:
        case xpp::XPP_ERR_NOFIELD:
        case xpp::XPP_ERR_NOALIAS:
            return true;
        default:
            return false;
    }
}

EvaluationBreaks::EvaluationBreaks() {
    const Value previous = xpp::errorBlock();
    scope_.emplace(xpp::makeBlock(
        [previous](std::span<const Value> a) -> Value {
            const auto e = a.empty() ? nullptr : a[0].as<xpp::Error>();
            if ((!e || EvaluationError(*e)) || !previous.isBlock())
                xpp::breakWith(a.empty() ? Value() : a[0]);
            return previous.eval(a);
        },
        "{|e| EvaluationBreak(e)}"));
}

struct TypedTextRun::State {
    std::vector<TypedText> texts;
    std::vector<char> types;  // of the keys' and values' values where the run started (0: not known)
    bool failed = false;
    std::uint32_t record = 0;
    std::string role;
    std::string description;
    std::string refused;   // RefusedWriteCause of the write that broke off the run ("": none did)
    std::string damage;    // DamagedMemoCause of the damaged memo that broke off the run ("": none did)
    std::string memoFile;  // and its memo file
};

bool RefusedWrite(const xpp::Error& e) {
    return (e.genCode == xpp::XPP_ERR_WRITE || e.genCode == xpp::XPP_ERR_CREATE) && !e.fileName.empty();
}

std::string RefusedWriteCause(const xpp::Error& e) {
    std::string reason = e.osCode != 0 ? xpp::osErrorText(e.osCode) : e.description;
    if (reason.empty()) reason = "Write error";
    return std::string(e.genCode == xpp::XPP_ERR_CREATE ? "Can't create " : "Can't write ") +
           xpp::shownDiskName(e.fileName) + ": " + reason;
}

bool CheckTypedTexts(const std::vector<TypedText>& texts) {
    for (const auto& t : texts) {
        if (xpp::blank(t.text)) continue;
        const std::string fault = evaluationFault(t);
        if (fault.empty()) continue;
        Errm("Can't evaluate expression (" + t.role + ")" + (fault == "-" ? std::string() : ": " + fault));
        return false;
    }
    return true;
}

TypedTextRun::TypedTextRun(std::vector<TypedText> texts, bool refusedWritesBreak)
    : state_(std::make_shared<State>()) {
    state_->texts = std::move(texts);
    for (const auto& t : state_->texts)
        state_->types.push_back(xpp::blank(t.text) || t.use == TextUse::Condition ? 0 : valueType(t));
    const Value previous = xpp::errorBlock();
    std::weak_ptr<State> weak = state_;
    scope_.emplace(xpp::makeBlock(
        [weak, previous, refusedWritesBreak](std::span<const Value> a) -> Value {
            const auto e = a.empty() ? nullptr : a[0].as<xpp::Error>();
            const auto state = weak.lock();
            if (const auto place = e && state ? xpp::damagedMemoPlace(*e) : std::nullopt) {
                if (!state->failed) {
                    state->failed = true;
                    state->damage = DamagedMemoCause(*e, place->table, place->record, place->field);
                    state->memoFile = e->fileName;
                }
                xpp::breakWith(a[0]);
            }
            if (e && state && refusedWritesBreak && RefusedWrite(*e)) {
                if (!state->failed) {
                    state->failed = true;
                    state->refused = RefusedWriteCause(*e);
                }
                xpp::breakWith(a[0]);
            }
            if (e && state && !state->failed && EvaluationError(*e)) {
                // Which text fails on this record by itself: each is evaluated again, here, where the run
                // is. An error that none of them makes here (a write, another expression) is not theirs.
                for (std::size_t i = 0; i < state->texts.size() && state->role.empty(); ++i) {
                    const auto& t = state->texts[i];
                    if (!xpp::blank(t.text) && !evaluationFault(t, state->types[i]).empty())
                        state->role = t.role;
                }
                if (!state->role.empty()) {
                    state->failed = true;
                    state->description = e->description;
                    state->record = xpp::used() ? xpp::recNo() : 0;
                    xpp::breakWith(a[0]);
                }
            }
            if (previous.isBlock()) return previous.eval(a);
            xpp::breakWith(a.empty() ? Value() : a[0]);
        },
        "{|e| TypedTextError(e)}"));
}

bool TypedTextRun::failed() const {
    return state_->failed;
}

bool TypedTextRun::refusedWrite() const {
    return !state_->refused.empty();
}

std::string TypedTextRun::failureCause() const {
    if (!state_->failed) return {};
    if (!state_->refused.empty()) return state_->refused;
    if (!state_->damage.empty()) return state_->damage;
    std::string text = "Can't evaluate expression (" + state_->role + ")";
    text += " on record " + std::to_string(state_->record);
    if (!state_->description.empty()) text += ": " + state_->description;
    return text;
}

std::string TypedTextRun::failureText() const {
    if (!state_->failed) return {};
    if (!state_->damage.empty()) {
        std::string text = state_->damage + ".\nThe run stopped there: the memo is left as it is on disk.";
        if (!state_->memoFile.empty())
            text += " Restore " + state_->memoFile + " from a backup to get it back.";
        return text;
    }
    return failureCause() + ". The run stopped there.";
}

std::vector<TypedText> WithAreaFilter(std::vector<TypedText> texts) {
    const std::string filter = xpp::dbFilter();
    if (!filter.empty()) texts.push_back({"Filter", filter, TextUse::Condition});
    return texts;
}

std::vector<TypedText> WithAreaOrders(std::vector<TypedText> texts) {
    if (!xpp::used()) return texts;
    for (int n = 1; n <= xpp::ordCount(); ++n) {
        const std::string key = xpp::ordKey(n);
        const std::string forText = xpp::ordFor(n);
        if (!xpp::blank(key)) texts.push_back({"Key " + key, key, TextUse::Key});
        if (!xpp::blank(forText)) texts.push_back({"For " + forText, forText, TextUse::Condition});
    }
    return texts;
}

namespace {

// Puts the current area's pointer back on the record that was current at its making: restore() at the end
// of a walk, or its end when the walk was broken off or stopped.
class RecordKept {
  public:
    RecordKept() : recno_(xpp::recNo()) {}
    void restore() {
        kept_ = false;
        xpp::dbGoto(recno_);
    }
    ~RecordKept() {
        if (!kept_) return;
        try {
            xpp::dbGoto(recno_);
        } catch (const xpp::BreakException&) {
            // The break or stop under way is what the caller reports; the next move reads the record again.
        }
    }
    RecordKept(const RecordKept&) = delete;
    RecordKept& operator=(const RecordKept&) = delete;

  private:
    std::uint32_t recno_;
    bool kept_ = true;
};

}  // namespace

std::string FirstFailingRecord(const std::vector<TypedText>& texts, bool skipDeleted) {
    std::vector<char> types(texts.size(), 0);
    bool typed = false;
    std::string cause;
    const std::uint32_t count = xpp::lastRec();
    RecordKept kept;
    // The walk reports to the thread's watch like a move over the records, so that its run can be stopped.
    xpp::ScanCounter counter;
    for (std::uint32_t r = 1; r <= count && cause.empty(); ++r) {
        counter.passed();
        xpp::dbGoto(r);
        if (skipDeleted && xpp::deleted()) continue;
        for (std::size_t i = 0; i < texts.size() && cause.empty(); ++i) {
            const TypedText& t = texts[i];
            if (xpp::blank(t.text)) continue;
            if (!typed && t.use != TextUse::Condition) types[i] = valueType(t);
            std::string why;
            const std::string fault = evaluationFault(t, types[i], &why);
            if (fault.empty()) continue;
            cause = "Can't evaluate expression (" + t.role + ") on record " + std::to_string(r);
            const std::string reason = fault == "-" ? why : fault;
            if (!reason.empty()) cause += ": " + reason;
        }
        typed = true;
    }
    kept.restore();
    return cause;
}

std::string RunTypedTexts(std::vector<TypedText> texts, const std::function<void()>& work) {
    TypedTextRun run(std::move(texts));
    try {
        work();
    } catch (const xpp::BreakException&) {
        if (!run.failed()) throw;
    }
    return run.failureText();
}

bool TestCondition(const std::string& cCondition) {
    bool lRetVal = true;
    xpp::HoldErrors breakOnError;
    try {
        xpp::evalMacro(cCondition);
    } catch (const xpp::BreakException&) {
        Errm("Can't evaluate expression");
        lRetVal = false;
    }
    return lRetVal;
}

void AddFields(const std::function<void(const std::string&)>& addItem, const Value& lNoConvert) {
    Value noConvert = lNoConvert;
    Default(noConvert, Value(false));
    try {
        const int fields = xpp::fCount();
        for (int x = 1; x <= fields; ++x) {
            const std::string type = structureItem(x, 2).str();
            const std::string len = Ntrim(structureItem(x, 3));
            const std::string dec = Ntrim(structureItem(x, 4));
            const std::string name = xpp::fieldName(x);
            const auto add = [&](const std::string& entry) { addItem(FieldItem(entry, type, len, dec)); };
            if (noConvert.isLogical() && noConvert.log()) {
                add(name);
                continue;
            }
            switch (xpp::fieldGet(x).valtype()) {
                case 'C':
                    add(name);
                    break;
                case 'N':
                    add("STR(" + name + "," + len + "," + dec + ")");
                    break;
                case 'D':
                    add("DTOS(" + name + ")");
                    break;
                case 'L':
                    add("IIF(" + name + ",'Y','N')");
                    break;
                default:
                    break;
            }
        }
    } catch (const xpp::BreakException&) {
        // The list stops at the field the break met; the error handler told the user of it.
    }
}

std::string FieldItem(const std::string& entry, const std::string& type, const std::string& len,
                      const std::string& dec) {
    return entry + " [" + type + "," + len + "," + dec + "]";
}

std::string ItemEntry(const std::string& item) {
    const std::size_t bracket = item.find(" [");
    return bracket == std::string::npos ? std::string() : item.substr(0, bracket);
}

}  // namespace zy
