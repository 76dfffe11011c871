#include "app/common/field_fit.h"

#include "platform/gui/msg_box.h"

namespace zy {

bool FitsFieldOrSay(const xpp::XbpSle& field, const std::string& text) {
    if (int(text.size()) <= field.bufferLength) return true;
    xpp::msgBox(text + " has " + std::to_string(text.size()) + " characters; the field holds at most " +
                std::to_string(field.bufferLength) + ". Choose a shorter path.");
    return false;
}

}  // namespace zy
