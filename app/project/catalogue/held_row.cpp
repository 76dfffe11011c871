/*
 * Builds and shows the message for a row locked by another user. The table is named from the
 * current area, so the refused row's area must still be selected.
 */
#include "app/project/catalogue/held_row.h"

#include "platform/dbe/dbe.h"
#include "platform/gui/msg_box.h"

namespace zy {

std::string HeldRowText(const std::string& undone, std::uint32_t recno, const std::string& what) {
    const xpp::Value file = xpp::dbInfo(1);
    // The alias stands in when the file name is not text.
    const std::string name = file.isString() ? file.str() : xpp::alias();
    return undone + ": record " + std::to_string(recno) + " of " + name +
           (what.empty() ? "" : " (" + what + ")") +
           " is locked by another user. Try again when they are done with it.";
}

void TellHeldRow(const std::string& undone, std::uint32_t recno, const std::string& what) {
    xpp::msgBox(HeldRowText(undone, recno, what));
}

}  // namespace zy
