// MagicHelp: the tooltip thread of a table editor. It watches the thread that made it (the editor thread):
// ten times a second it reads that thread's last event, and when the pointer has rested more than
// `nTipSensitivity` seconds over a control whose help link is a MagicHelpLabel, it shows the label's text in
// a tip window of its own on the desktop below the pointer. It runs while the flag `Ok2loop` of the editor
// that made it is true.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "app/common/editor_flags.h"
#include "platform/gui/xbp_static.h"
#include "platform/sys/thread.h"

namespace zy {

class MagicHelp : public xpp::Thread {
  public:
    // Watches the calling thread and keeps the calling thread's editor flags (none: the loop does not run).
    MagicHelp();
    std::string className() const override { return "MagicHelp"; }
    bool isDerivedFrom(std::string_view name) const override {
        return xpp::equalsIgnoreCase(name, "MagicHelp") || Thread::isDerivedFrom(name);
    }

    // The tooltip thread's own state: read and written there only.
    int producerID = 0;                // the watched thread
    xpp::XbpWindowRef oLastMotionXBP;  // the control under the pointer at the last motion taken into account
    xpp::XbpWindowRef oLastTipXBP;     // the control whose tip was shown last
    xpp::XbpWindowRef oBlockedXBP;     // a control whose tip stays away until the pointer visits another
    double nLastTipTime = 0;           // monotonic seconds at which the last tip was hidden; 0 before
    xpp::Value aLastMotionPos;         // pointer position {x, y} within the control at the last movement
    double nTipSensitivity = 1;        // rest time in seconds before a tip shows

    void atStart() override;
    // The watching loop; at its end a tip still shown is hidden.
    void execute() override;
    void showTip();
    void hideTip();

    // For any thread: the tip window while a tip is shown, else null.
    std::shared_ptr<xpp::XbpStatic> shownTip() const;

  private:
    void DisplayToolTip(const xpp::XbpWindowRef& oXbpRequestingHint);
    void PaintTheTip(const std::string& cText);

    EditorFlagsRef flags_;
    mutable std::mutex tipMutex_;  // guards oTip_ and lTipIsShown_, which shownTip() reads
    std::shared_ptr<xpp::XbpStatic> oTip_;
    bool lTipIsShown_ = false;
};

// The position `aPos` within `oXbp` on the desktop: the positions of the window and its parents added up.
xpp::Value CalcAbsolutePosition(const xpp::Value& aPos, const xpp::XbpWindowRef& oXbp);

}  // namespace zy
