/*
 * Sorts out errors that mean damaged files, words them for the user and lets a caller catch them.
 * The text functions build on each other: the cause sentence, then what became of the command,
 * then the advice on a backup. DamageMet runs a callback under a DamageBreaks, which turns damage
 * into a break that DamageMet catches and returns as a value.
 */
#include "app/common/damaged_file.h"

#include <string>

#include "platform/dbe/memo_error.h"
#include "platform/value/text.h"

namespace zy {

bool IsDamage(const xpp::Error& e) {
    return e.genCode == xpp::XPP_ERR_CORRUPT || e.genCode == xpp::XPP_ERR_READ;
}

bool IsUnanswerableDamage(const xpp::Error& e) {
    return IsDamage(e) && !e.fileName.empty() && !e.canRetry && !e.canDefault && !e.canSubstitute;
}

std::string DamagedFileText(const xpp::Error& e) {
    const std::string& file = e.fileName;
    // A name shorter than four characters yields no extension and so gets the plain backup advice;
    // "cust.cdx" yields ".CDX" and the index advice.
    const std::string ext = xpp::upper(file.size() >= 4 ? file.substr(file.size() - 4) : std::string());
    std::string text = file + " is damaged: " + e.description + "\n";
    if (ext == ".CDX" || ext == ".NTX")
        text += "Delete " + file + " and make its index again from the table, or restore both from a backup.";
    else
        text += "Restore " + file + " from a backup.";
    text += " The command stopped there.";
    return text;
}

std::string DamagedMemoCause(const xpp::Error& e, const std::string& table, std::uint32_t recno,
                             const std::string& field) {
    std::string text = "The memo in field " + field + " of record " + std::to_string(recno) + " of " + table +
                       " is damaged: " + e.description;
    if (!e.fileName.empty()) text += " in " + e.fileName;
    return text;
}

std::string DamagedMemoText(const xpp::Error& e, const std::string& table, std::uint32_t recno,
                            const std::string& field, MemoMet met) {
    std::string text = DamagedMemoCause(e, table, recno, field) + ".\n";
    switch (met) {
        case MemoMet::Shown:
            text += "It shows as \"" + std::string(kDamagedMemo) +
                    "\" and is left as it is on disk; the other records can be read and edited.";
            break;
        case MemoMet::Refused:
            text += "The command was refused: the memo is left as it is on disk.";
            break;
        case MemoMet::Stopped:
            text += "The command stopped there: the memo is left as it is on disk.";
            break;
    }
    if (!e.fileName.empty()) text += " Restore " + e.fileName + " from a backup to get it back.";
    return text;
}

std::optional<std::string> DamagedMemoText(const xpp::Error& e, MemoMet met) {
    const auto place = xpp::damagedMemoPlace(e);
    // An error that carries no memo place is left to the caller, which can try another wording.
    if (!place) return std::nullopt;
    return DamagedMemoText(e, place->table, place->record, place->field, met);
}

DamageBreaks::DamageBreaks()
    : scope_(xpp::makeBlock(
          [previous = xpp::errorBlock()](std::span<const xpp::Value> a) -> xpp::Value {
              if (!a.empty())
                  if (const auto e = a[0].as<xpp::Error>(); e && IsDamage(*e)) xpp::breakWith(a[0]);
              // The outer handler's answer goes back to whoever raised the error, so a retry or
              // default still works; with no outer block the error breaks.
              if (previous.isBlock()) return previous.eval(a);
              xpp::breakWith(a.empty() ? xpp::Value() : a[0]);
          },
          "{|e| DamageBreaks(e)}")) {}

std::optional<xpp::ErrorRef> DamageMet(const std::function<void()>& read) {
    try {
        const DamageBreaks damage;
        read();
        return std::nullopt;
    } catch (const xpp::BreakException& e) {
        const auto err = e.value().as<xpp::Error>();
        // The catch also sees breaks made by the outer handler or by `read` itself; those carry
        // something other than damage and travel on unchanged.
        if (!err || !IsDamage(*err)) throw;
        return err;
    }
}

}  // namespace zy
