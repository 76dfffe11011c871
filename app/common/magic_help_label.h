// MagicHelpLabel: the help link of a toolbar button, carrying the text of its tip.
#pragma once

#include <string>

#include "platform/gui/xbp_help.h"

namespace zy {

class MagicHelpLabel : public xpp::XbpHelpLabel {
  public:
    // Keeps the tip text only: no help topic, and no tooltip of the control's own.
    explicit MagicHelpLabel(std::string cID) : cID_(std::move(cID)) {}
    std::string className() const override { return "MagicHelpLabel"; }
    bool isDerivedFrom(std::string_view name) const override {
        return xpp::equalsIgnoreCase(name, "MagicHelpLabel") || XbpHelpLabel::isDerivedFrom(name);
    }

    std::string getID() const { return cID_; }

  private:
    std::string cID_;
};

}  // namespace zy
