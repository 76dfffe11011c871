// Test evaluation of typed expressions and the field lists of the table editor's dialogs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sys/error.h"
#include "platform/value/value.h"

namespace zy {

// Compiles and evaluates `cCondition` once in the current area and record (the value is not used). True when
// that raised no run-time error; otherwise says "Can't evaluate expression" (Errm) and gives false. The
// caller's error handler is in force again on return.
bool TestCondition(const std::string& cCondition);

// What the value of a typed text must be: anything, a logical (a For or While condition), or a text,
// number, date or logical (an index key).
enum class TextUse { Value, Condition, Key };

// A text the user typed into a dialog field, with the field's name as the messages give it ("For").
struct TypedText {
    std::string role;
    std::string text;
    TextUse use = TextUse::Condition;
};

// Checks the texts that are not blank, in the order given, before any record is touched: each is compiled
// and evaluated once on the current record (a run-time error breaks off the evaluation only; the caller's
// error handler is in force again on return), and its value's type is checked against its use. At the
// first failure says "Can't evaluate expression (<role>)", with ": it does not give a logical value" or
// ": it does not give a text, number, date or logical value" when only the type is wrong, and gives false.
bool CheckTypedTexts(const std::vector<TypedText>& texts);

// Whether `e` is an error that the evaluation of a typed text raises by itself: it does not compile, names
// what does not exist, or gives or takes a value of the wrong type or size (without an operating-system
// error). A division by zero is not one: the handler answers it.
bool EvaluationError(const xpp::Error& e);

// While it lives, an error that an evaluation raises by itself (EvaluationError) breaks to the enclosing
// recovery sequence with its error object; every other error (a read, a lock, a damaged file, a division by
// zero) goes to the handler in force before, as it would outside. The handler is put back at the end.
class EvaluationBreaks {
  public:
    EvaluationBreaks();
    EvaluationBreaks(const EvaluationBreaks&) = delete;
    EvaluationBreaks& operator=(const EvaluationBreaks&) = delete;

  private:
    std::optional<xpp::ScopedErrorBlock> scope_;  // made last: the handler before is read first
};

// Whether `e` is a write or a file creation that the system refused (a full disk, a file that may not
// grow, a folder that may not be written), naming the file.
bool RefusedWrite(const xpp::Error& e);

// What the user is told of such an error: "Can't write <file>: <reason>" ("Can't create" for a creation),
// with the file as the error names it on disk and the system's reason.
std::string RefusedWriteCause(const xpp::Error& e);

// A run over records that evaluates typed texts or writes records or files (a bulk pass, an import, an
// export, an order build, a pack). While it lives:
// - a run-time error of an evaluation (a syntax, name, argument or type error without an operating-system
//   error) on a record where one of `texts` fails by itself (it does not evaluate, gives a value that does
//   not suit its use, or a key or value of another type than on the record the run started from) breaks off
//   the run instead of reaching the error handler in force before, and the run keeps the record and that
//   text;
// - a write or file creation that the system refuses (RefusedWrite) breaks off the run the same way, and
//   the run keeps the file and the reason. Every such refusal while the run lives breaks (the commit that
//   ends a run that a refusal broke off may meet it again); the first one is told;
// - a damaged memo (the table engine's memo read error, which names its table, record and field) breaks off
//   the run the same way, also with `refusedWritesBreak` false: the run keeps where it is and its fault,
//   and the memo is read by nothing further (its default, the empty value, is never taken).
// Every other error (a read or lock that fails, a division by zero, an order's own key) goes to that
// handler as before. The handler in force before is put back when the run ends.
class TypedTextRun {
  public:
    // With `refusedWritesBreak` false, a refused write goes to the handler in force before like every other
    // error, and only a failing text breaks off the run.
    explicit TypedTextRun(std::vector<TypedText> texts, bool refusedWritesBreak = true);
    TypedTextRun(const TypedTextRun&) = delete;
    TypedTextRun& operator=(const TypedTextRun&) = delete;

    // Whether an evaluation or a refused write broke off the run.
    bool failed() const;
    // Whether a refused write did.
    bool refusedWrite() const;
    // What the user is told: "Can't evaluate expression (<role>) on record <n>: <error>. The run stopped
    // there.", after a refused write "Can't write <file>: <reason>. The run stopped there.", after a damaged
    // memo DamagedMemoCause, that the run stopped there, and that the memo file comes from a backup.
    std::string failureText() const;
    // Its first part, which names the text and the record, the file and the reason, or the damaged memo
    // ("" when nothing broke off the run).
    std::string failureCause() const;

    struct State;

  private:
    std::shared_ptr<State> state_;
    std::optional<xpp::ScopedErrorBlock> scope_;  // made last: the handler before is read first
};

// `texts` and, when the current area has a filter, its text as the typed text "Filter": the filter is
// evaluated on every record a run over the area comes to.
std::vector<TypedText> WithAreaFilter(std::vector<TypedText> texts);

// `texts` and, for every order open in the current area, its key as the typed text "Key <key>" and its FOR
// condition, when it has one, as "For <condition>": a run that writes records makes every order's key.
std::vector<TypedText> WithAreaOrders(std::vector<TypedText> texts);

// Evaluates each text that is not blank on every record of the current area, by record number from 1
// (deleted records too, unless `skipDeleted`; a filter does not hide any), as a run over them would, with
// the types of keys and values taken on the first record looked at. Answers "" when each suits its use
// on every record; otherwise, for the first record where one does not: "Can't evaluate expression (<role>)
// on record <n>: <why>". The area's pointer goes back to where it was. The walk reports to the calling
// thread's scan watch as a move does (xpp::ScanCounter), which may stop it (xpp::ScanStopped).
std::string FirstFailingRecord(const std::vector<TypedText>& texts, bool skipDeleted = false);

// Runs `work` inside a TypedTextRun over `texts` and answers its failureText(): "" when no text failed and
// no write was refused. A break that neither caused (the error handler's) passes on.
std::string RunTypedTexts(std::vector<TypedText> texts, const std::function<void()>& work);

// Adds one item per field of the current area, in field order, through `addItem` (a list box's addItem):
// the field name (lNoConvert true) or a key expression that turns the field into text (lNoConvert NIL or
// false: the name for text, STR(name,len,dec) for numbers, DTOS(name) for dates, IIF(name,'Y','N') for
// logicals, nothing for other values), followed by " [type,len,dec]".
void AddFields(const std::function<void(const std::string&)>& addItem, const xpp::Value& lNoConvert = {});

// One field list item: `entry` (a field name or a key expression) followed by " [type,len,dec]".
std::string FieldItem(const std::string& entry, const std::string& type, const std::string& len,
                      const std::string& dec);
// The entry of such an item, before its " [" ("" for an item without one).
std::string ItemEntry(const std::string& item);

}  // namespace zy
