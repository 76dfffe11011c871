#include "app/filetools/new_directory_layout.h"

#include "app/filetools/tool_controls.h"
#include "app/forms/arial_font.h"
#include "platform/gui/create_control.h"
#include "platform/gui/pres_params.h"

namespace zy {

namespace {

// A button whose activation does nothing yet.
auto Button(const char* text) {
    return [text](xpp::XbpPushButton& b) {
        b.caption = text;
        b.clipSiblings = true;
        b.tabStop = true;
        b.activate = [](const xpp::Value&, const xpp::Value&, xpp::XbpPartHandler&) {};
    };
}

}  // namespace

NewDirectory_Layout::NewDirectory_Layout(xpp::XbpPartRef oParent, xpp::XbpPartRef oOwner, xpp::Point aPos,
                                         xpp::Size aSize, xpp::PresParams aPP, bool lVisible)
    : VeksDialog(std::move(oParent), std::move(oOwner), aPos, aSize, WithArialFont(std::move(aPP)),
                 lVisible) {
    taskList = true;
    title = "NewDirectory";
}

void NewDirectory_Layout::createLayout() {
    using xpp::createControl;
    Static1 = createControl<xpp::XbpStatic>(drawingArea(), {12, 72}, {120, 24}, [](xpp::XbpStatic& s) {
        s.caption = xpp::Value("New Directory Name");
        s.options = xpp::STATIC_TEXT_RIGHT | xpp::STATIC_TEXT_VCENTER;
        s.clipSiblings = true;
    });
    DirName =
        createControl<xpp::XbpSle>(drawingArea(), {132, 72}, {168, 24},
                                   xpp::PresParams{{xpp::PP_BGCLR, xpp::Value(-47)}}, [](xpp::XbpSle& s) {
                                       s.clipSiblings = true;
                                       s.tabStop = true;
                                       tool_controls::pathLength(s);
                                   });
    BrowseDir = createControl<xpp::XbpPushButton>(drawingArea(), {300, 72}, {24, 24}, Button("..."));
    MakeIt = createControl<xpp::XbpPushButton>(drawingArea(), {156, 24}, {96, 36}, Button("Create"));
}

}  // namespace zy
