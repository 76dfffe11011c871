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

// What the user reads for the damaged memo `e` met in field `field` of record `recno` of the table `table`:
// where it is, the fault, that it is left as it is on disk, and that its memo file comes from a backup.
// `refused`: the text for a command on it that was refused, else for the memo met when it was shown.
std::string DamagedMemoText(const xpp::Error& e, const std::string& table, std::uint32_t recno,
                            const std::string& field, bool refused);

// For the span of the object, a damaged file (a corrupted structure, a read that fails) breaks to the
// enclosing recovery with its error object; every other error goes to the handler that was in place.
class DamageBreaks {
  public:
    DamageBreaks();
    ~DamageBreaks();
    DamageBreaks(const DamageBreaks&) = delete;
    DamageBreaks& operator=(const DamageBreaks&) = delete;

  private:
    xpp::Value previous_;
};

// Runs `read` with damaged files breaking to here: nothing when it ran through, else the damage it met
// (which reached no error handler). Other errors go to the handler in place; their breaks go on.
std::optional<xpp::ErrorRef> DamageMet(const std::function<void()>& read);

}  // namespace zy
