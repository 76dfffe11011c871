/*
 * Builds the dialog's controls from the editor state and ties its text fields to that state. A
 * text field reads and writes its string through a block that holds a reference to the state, so
 * an accepted edit lands in the state without a separate copying step. The directory goes through
 * a block of its own, which pads the value for editing and trims it for storing. The list and the
 * check boxes get no such block here.
 */
#include "app/tableeditor/frame/options_dialog_layout.h"

#include <algorithm>
#include <span>
#include <string>

#include "app/forms/controls.h"
#include "platform/gui/create_control.h"
#include "platform/value/text.h"

namespace zy {

namespace {

using namespace kit;

// Called with a string, the block stores it and answers the stored value; called with no argument
// or another type, it only reads.
xpp::Value link(const EditorStateRef& state, std::string EditorState::*member) {
    return xpp::makeBlock([state, member](std::span<const xpp::Value> a) {
        if (!a.empty() && a[0].isString()) (*state).*member = a[0].str();
        return xpp::Value((*state).*member);
    });
}

// The directory as its field edits it: with room after the path, so that End stands after its last
// character and typing there lengthens it, whatever length the path had when the dialog opened; stored
// without the blanks around it.
constexpr std::size_t kDirectoryRoom = 255;

xpp::Value directoryLink(const EditorStateRef& state) {
    return xpp::makeBlock([state](std::span<const xpp::Value> a) {
        if (!a.empty() && a[0].isString()) state->cDirectory = xpp::alltrim(a[0].str());
        const std::string& d = state->cDirectory;
        // The value is filled up to 255 characters, or to 64 more than the path when that is
        // longer: a path of 20 gets 235 blanks, one of 200 gets 64.
        return xpp::Value(d + std::string(std::max(kDirectoryRoom, d.size() + 64) - d.size(), ' '));
    });
}

std::shared_ptr<XbpGet> field(const xpp::XbpPartRef& parent, xpp::Point pos, xpp::Size size,
                              const EditorStateRef& state, std::string EditorState::*member, const char* name,
                              const char* picture = "") {
    return xpp::createControl<XbpGet>(parent, pos, size, EntryColours(), [&](XbpGet& g) {
        // The directory is told apart by its member pointer, so its caller needs no extra argument
        // to get the padded link.
        g.dataLink = member == &EditorState::cDirectory ? directoryLink(state) : link(state, member);
        if (*picture) g.picture(xpp::Value(std::string(picture)));
        g.tabStop = true;
        g.setName(xpp::Value(std::string(name)));
    });
}

}  // namespace

void Options_Layout::createLayout() {
    const auto da = drawingArea();
    const auto group1 = GroupBox(da, {12, 120}, {120, 132}, "Default DBE");
    // A drop-down list: its entry part shows the choice and takes no typing.
    oDbe = adopted(ComboBox(group1, {12, 2}, {96, 108}, xpp::COMBO_DROPDOWNLIST, Name("Dbe")));
    const auto group2 = GroupBox(da, {144, 120}, {300, 132}, "Default settings");
    Label(group2, {12, 84}, {108, 24}, "File Extension");
    FileExt = adopted(field(group2, {156, 84}, {48, 24}, state, &EditorState::cExtension, "FileExt", "@!"));
    Label(group2, {12, 48}, {108, 24}, "Description");
    ExtDesc = adopted(field(group2, {156, 48}, {132, 24}, state, &EditorState::cExtDesc, "ExtDesc"));
    // Both boxes take their tick from the state once, when they are built.
    MultiUser = adopted(
        CheckBox(group2, {12, 12}, {96, 24}, "Multi User", Name("MultiUser"), Ticked(state->lMultiUser)));
    ShowDeleted = adopted(CheckBox(group2, {156, 12}, {96, 24}, "Show Deleted", Name("ShowDeleted"),
                                   Ticked(state->lShowDeleted)));
    const auto group3 = GroupBox(da, {12, 48}, {432, 60}, "Default Data Directory");
    Label(group3, {12, 12}, {84, 24}, "Directory");
    DefDir = adopted(field(group3, {108, 12}, {312, 24}, state, &EditorState::cDirectory, "DefDir"));
    SaveButton = Button(da, {240, 12}, {96, 24}, "Save", ButtonColours(), Name("Save"));
    CloseButton = Button(da, {348, 12}, {96, 24}, "Close", ButtonColours(), Name("Close"));
}

}  // namespace zy
