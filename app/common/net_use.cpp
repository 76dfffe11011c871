/*
 * Opens tables in work areas of the calling thread and answers questions about the areas in use.
 * NetUse and NetUseQuiet both go through OpenInNewArea, which settles the alias, turns down a file
 * the thread already has open, tries the open and adds the index file. They differ in where the
 * text of a run-time error goes: a box or the caller's string. The searches count areas from 1 and
 * stop at the first one without a table.
 */
#include "app/common/net_use.h"

#include "app/common/area_scope.h"
#include "app/common/error_text.h"
#include "app/common/message_boxes.h"
#include "app/common/own_index_file.h"
#include "app/common/retry_wait.h"
#include "app/common/utilities.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/identifier.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/disk_name.h"
#include "platform/sys/error.h"
#include "platform/sys/file_ops.h"
#include "platform/sys/hold_errors.h"
#include "platform/sys/release_at_end.h"
#include "platform/sys/settings.h"
#include "platform/value/text.h"

namespace zy {

namespace {

using xpp::Value;

bool isUsed(int area) {
    AreaScope in(area);
    return xpp::used();
}

// Turns the exclusive setting off when the open is left, also by a run-time
// error.
class ExclusiveOpen {
  public:
    // With `on` false neither end touches the setting, and the open runs under whatever is in
    // force.
    explicit ExclusiveOpen(bool on) : on_(on) {
        if (on_) xpp::set(xpp::SET_EXCLUSIVE, Value("ON"));
    }
    ~ExclusiveOpen() {
        if (on_) xpp::set(xpp::SET_EXCLUSIVE, Value("OFF"));
    }
    // A copy would turn the setting off at its own end, possibly while the open still needs it.
    ExclusiveOpen(const ExclusiveOpen&) = delete;
    ExclusiveOpen& operator=(const ExclusiveOpen&) = delete;

  private:
    bool on_;
};

// The new table must be the current area, since the extension, the added index file and the
// controlling order all refer to that area.
void addIndexFile(std::string_view cFile, std::string_view cDBE) {
    if (!xpp::contains("NTX", cDBE) && !xpp::contains("CDX", cDBE)) return;
    const std::string indexFile = OwnIndexFile(cFile, xpp::ordBagExt());
    if (!xpp::file(indexFile)) return;
    xpp::ordListAdd(indexFile);
    xpp::ordSetFocus(1);
}

// Adds the index file to the new (current) area; when that fails, the area is
// closed again before the error goes on, so that a failed NetUse leaves no
// table open.
void addIndexFileOrClose(std::string_view cFile, std::string_view cDBE) {
    const auto closeOnError = xpp::undoOnError([] { xpp::dbCloseArea(); });
    addIndexFile(cFile, cDBE);
}

}  // namespace

// In "C:\a.b\people.dbf" the colon moves the start to 2 and the last separator to 7, which leaves
// "people.dbf" and then "people". Cutting the path off first keeps a dot in a directory name from
// being taken for the extension.
std::string TableAlias(std::string_view cFile) {
    std::size_t start = 0;
    if (const auto colon = cFile.find(':'); colon != std::string_view::npos) start = colon + 1;
    if (const auto sep = cFile.find_last_of("/\\"); sep != std::string_view::npos && sep + 1 > start)
        start = sep + 1;
    std::string_view name = cFile.substr(start);
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
    // An alias holds ASCII letters only; the file keeps its own name.
    const std::string alias = xpp::asciiName(name);
    return xpp::isIdentifier(alias) ? alias : std::string();
}

std::string UniqueAlias(std::string cAlias) {
    const AreaScope back(xpp::select());
    try {
        if (xpp::select(cAlias) >= 1) {
            for (int x = 1;; ++x) {
                // Each number is added to the name already lengthened, so a third round tries
                // CUSTOMER123 and not CUSTOMER3.
                cAlias += Ntrim(Value(x));
                if (xpp::select(cAlias) < 1) break;
            }
        }
    } catch (const xpp::BreakException&) {
        // An alias the select cannot take leaves the name as far as it got; the open says why.
    }
    return cAlias;
}

bool FileInUse(std::string_view cFile) {
    const std::string wanted = xpp::upper(cFile);
    try {
        for (int area = 1;; ++area) {
            AreaScope in(area);
            if (!xpp::used()) return false;
            const Value name = xpp::dbInfo(1);
            if (name.isString() && xpp::upper(name.str()) == wanted) return true;
        }
    } catch (const xpp::BreakException&) {
        // An area number past the last one ends the search: the file is open in none.
    }
    return false;
}

// With tables in areas 1, 2 and 4 this gives 2, so it is no total of open tables once there is a
// gap.
int AreasInUse() {
    int count = 0;
    while (isUsed(count + 1)) ++count;
    return count;
}

std::vector<std::string> AliasNames() {
    std::vector<std::string> names;
    // Stops at the same area as AreasInUse, so the list has as many names as that count.
    for (int area = 1; isUsed(area); ++area) names.push_back(xpp::alias(area));
    return names;
}

namespace {

// The open of NetUse; what went wrong is shown, or with `failure` put there instead.
bool OpenInNewArea(std::string_view cFile, const Value& lExcUse, const Value& lNoIndex, std::string_view cDBE,
                   const Value& lReadOnly, const std::optional<NetUseArea>& into, std::string* failure) {
    // Run-time errors below arrive as BreakException while this object lives, which is what lets
    // the catch turn them into a message.
    xpp::HoldErrors breakOnError;
    Value exclusive = lExcUse;
    Value noIndex = lNoIndex;
    Default(exclusive, Value(false));
    Default(noIndex, Value(false));
    // A value that is neither NIL nor logical counts as false too.
    const bool lExc = exclusive.isLogical() && exclusive.log();
    const bool lNoIdx = noIndex.isLogical() && noIndex.log();
    bool lRetVal = false;
    Value oError;
    try {
        std::string alias = into ? into->alias : TableAlias(cFile);
        if (alias.empty()) {
            auto e = xpp::makeError(xpp::XPP_ERR_NOALIAS, 0, "Unknown symbol for alias", "DbUseArea",
                                    Value::array({Value(std::string(cFile))}));
            e->fileName = std::string(cFile);
            // Raised inside the try, so a name that yields no alias is reported the same way as a
            // failed open.
            xpp::raiseFatal(e);
        }
        // The alias in `into` is left alone: the area being reopened may still carry it, and
        // UniqueAlias would then lengthen it.
        if (!into) alias = UniqueAlias(alias);
        // The open below uses the current area when `into` is given, so that area has to be
        // selected first.
        if (into) xpp::dbSelectArea(into->area);
        if (!FileInUse(cFile)) {
            for (int mwait = 2; mwait > 0;) {
                {
                    // The inner block ends the exclusive setting right after the open, before the
                    // index file is added or a retry waits.
                    ExclusiveOpen exclusiveSetting(lExc);
                    xpp::dbUseArea(!into, cDBE, cFile, alias, std::nullopt,
                                   lReadOnly.isLogical() && lReadOnly.log());
                }
                if (!xpp::netErr() && xpp::select(alias) != 0) {
                    // Comes before lRetVal is set, so an index file that cannot be added makes the
                    // whole open fail.
                    if (!lNoIdx) addIndexFileOrClose(cFile, cDBE);
                    lRetVal = true;
                    break;
                }
                RetryWait();
                --mwait;
            }
        }
    } catch (const xpp::BreakException& b) {
        oError = b.value();
    }
    if (!lRetVal) {
        // Only a caught break fills oError. A file already in use or two refusals leave it NIL,
        // and false is returned without a message.
        if (auto e = oError.as<xpp::Error>()) {
            const std::string text = "Error opening file: (" + ErrorText(*e) + ")";
            if (failure)
                *failure = text;
            else
                Errm(text);
        }
    }
    return lRetVal;
}

}  // namespace

bool NetUse(std::string_view cFile, const Value& lExcUse, const Value& /*cAlias*/, const Value& lNoIndex,
            std::string_view cDBE, const Value& lReadOnly, const std::optional<NetUseArea>& into) {
    return OpenInNewArea(cFile, lExcUse, lNoIndex, cDBE, lReadOnly, into, nullptr);
}

bool NetUseQuiet(std::string& failure, std::string_view cFile, const Value& lExcUse, const Value& lNoIndex,
                 std::string_view cDBE) {
    // OpenInNewArea writes here only after an error, so an old message would otherwise survive a
    // success.
    failure.clear();
    return OpenInNewArea(cFile, lExcUse, lNoIndex, cDBE, Value(), std::nullopt, &failure);
}

}  // namespace zy
