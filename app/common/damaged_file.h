// A file whose contents the engine cannot use (a table cut short, an index naming records the table does not
// hold, a page that makes no sense): how it is told, so that no file's contents end the program.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/sys/error.h"
#include "platform/value/value.h"

namespace zy {

// Whether `e` tells of a damaged file rather than of a lock or a missing file.
bool IsDamage(const xpp::Error& e);

// Whether `e` is a damaged file that the handler can only answer by ending the program: a damage naming its
// file that allows neither retry, nor default, nor substitution.
bool IsUnanswerableDamage(const xpp::Error& e);

// What the user reads for a damaged user file: the file, the fault, and what to do (an index is deleted and
// made again from its table; a table comes from a backup).
std::string DamagedFileText(const xpp::Error& e);

// What a memo cell shows for a memo that cannot be read whole.
inline constexpr const char* kDamagedMemo = "<damaged memo>";

// Where the user met a damaged memo: shown in a cell, in a command on it that was refused, or in a run over
// records (a search, a filter, a copy, a pass that writes) that stopped on it.
enum class MemoMet { Shown, Refused, Stopped };

// Where the damaged memo `e` is and its fault: "The memo in field <field> of record <recno> of <table> is
// damaged: <fault> in <memo file>".
std::string DamagedMemoCause(const xpp::Error& e, const std::string& table, std::uint32_t recno,
                             const std::string& field);

// What the user reads for the damaged memo `e` met in field `field` of record `recno` of the table `table`:
// DamagedMemoCause, then what became of the command as `met` tells, that the memo is left as it is on disk,
// and that its memo file comes from a backup.
std::string DamagedMemoText(const xpp::Error& e, const std::string& table, std::uint32_t recno,
                            const std::string& field, MemoMet met);

// The same for an error that names the damaged memo's place itself (the table engine's memo read error);
// nullopt for every other error.
std::optional<std::string> DamagedMemoText(const xpp::Error& e, MemoMet met);

// For the span of the object, a damaged file (a corrupted structure, a read that fails) breaks to the
// enclosing recovery with its error object; every other error goes to the handler that was in place.
class DamageBreaks {
  public:
    DamageBreaks();
    DamageBreaks(const DamageBreaks&) = delete;
    DamageBreaks& operator=(const DamageBreaks&) = delete;

  private:
    xpp::ScopedErrorBlock scope_;
};

// Runs `read` with damaged files breaking to here: nothing when it ran through, else the damage it met
// (which reached no error handler). Other errors go to the handler in place; their breaks go on.
std::optional<xpp::ErrorRef> DamageMet(const std::function<void()>& read);

}  // namespace zy
