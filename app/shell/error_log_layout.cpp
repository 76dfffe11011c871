/*
 * Builds the error-log window's frame and its three controls, a text area on the left and two
 * buttons to its right. The buttons start with an action that does nothing, and a derived
 * createLayout replaces it after calling this one.
 */
#include "app/shell/error_log_layout.h"

#include "app/forms/arial_font.h"
#include "platform/gui/create_control.h"
#include "platform/gui/pres_params.h"

namespace zy {

namespace {

// A button whose activation does nothing yet.
auto Caption(const char* text) {
    return [text](xpp::XbpPushButton& b) {
        b.caption = text;
        b.tabStop = true;
        b.activate = [](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {};
    };
}

}  // namespace

Error_log_Layout::Error_log_Layout(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos,
                                   xpp::Size aSize, xpp::PresParams aPP, bool lVisible)
    : VeksDialog(std::move(oParent), std::move(oOwner), aPos, aSize, WithArialFont(std::move(aPP)),
                 lVisible) {
    // A default that a derived constructor can still change, as Error_log does by setting it to
    // false.
    taskList = true;
    title = "Error_log";
}

void Error_log_Layout::createLayout() {
    using xpp::createControl;
    ErrDisplay =
        createControl<xpp::XbpMle>(drawingArea(), {12, 24}, {468, 336},
                                   xpp::PresParams{{xpp::PP_BGCLR, xpp::Value(-47)}}, [](xpp::XbpMle& m) {
                                       m.tabStop = true;
                                       m.editable = false;
                                   });
    // y counts from the bottom, so 312 lies above 264; the lower button ends at 264 + 36 = 300,
    // which leaves a gap of 12.
    XPPERROR = createControl<xpp::XbpPushButton>(drawingArea(), {492, 312}, {96, 36}, Caption("XppError"));
    XppFatal = createControl<xpp::XbpPushButton>(drawingArea(), {492, 264}, {96, 36}, Caption("XppFatal"));
}

}  // namespace zy
