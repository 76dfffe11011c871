// How the user stops a long run of the table editor's thread that handles no events meanwhile: Esc in its
// window, the window's close box, or its stop button.
#pragma once

#include <memory>

#include "platform/gui/xbp_part.h"

namespace zy {

// The window a long run shows (its own progress window, or the dialog that started it) and the button of
// that window that stops the run ("Stop", or the dialog's "Close"; null: none).
struct StopControls {
    std::shared_ptr<xpp::XbpPartHandler> window;
    std::shared_ptr<xpp::XbpPartHandler> button;

    // Whether the user asked to stop since the last question: Esc typed in the window or in any of its
    // controls, its close box, or the button pressed. Takes those events off the thread's queue; the other
    // events stay for the window's loop. No window: never.
    bool asked() const;
};

}  // namespace zy
