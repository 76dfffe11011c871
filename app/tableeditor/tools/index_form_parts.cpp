/*
 * Holds the checks, the text joining and the file question behind the form. Nothing is kept
 * between calls: entries and engine arrive as arguments, and AskNtxFile takes its folder from the
 * editor state. The engine's kind is found by looking for CDX or NTX within its name. A tag fault
 * comes back as text for the caller to show.
 */
#include "app/tableeditor/tools/index_form_parts.h"

#include <string_view>

#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/file_dialog.h"
#include "platform/gui/xbp_file_dialog.h"
#include "platform/sys/file_ops.h"
#include "platform/value/text.h"

namespace zy::tools {

using namespace xpp;

bool IndexFormComplete(const std::string& key, const std::string& tag, const std::string& engine) {
    if (blank(key)) return false;
    const bool named = !blank(tag);
    // With the key NAME, an empty tag completes the form under NTX but not under CDX.
    return (contains("CDX", engine) && named) || (contains("NTX", engine) && !named);
}

std::string KeyWithField(const std::string& key, const std::string& fieldRow) {
    const std::string cut = ItemEntry(fieldRow);
    if (key.find(cut) != std::string::npos) return key;
    // The first field goes in without a "+"; CITY picked after NAME gives NAME+CITY.
    return key + (key.empty() ? "" : "+") + cut;
}

bool KeyAndConditionValid(const std::string& key, const std::string& forText) {
    return CheckTypedTexts({{"Key", key, TextUse::Key}, {"For", forText, TextUse::Condition}});
}

std::string AskNtxFile() {
    const auto s = editorState();
    std::string folder = s ? s->cDirectory : std::string();
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    XbpFileDialog dlg;
    dlg.fileFilters = {{"NTX Index", "*.NTX"}};
    dlg.center = true;
    dlg.create();
    std::string chosen;
    for (;;) {
        const std::string name = SaveAsOnDisk(dlg, folder, "*.NTX");
        if (name.empty()) break;
        // Refusing the overwrite shows the dialog again; an empty name or an accepted one leaves
        // the loop, and both ways reach destroy().
        if (file(name) && !YesNo("File already exists, overwrite", "Overwrite")) continue;
        chosen = name;
        break;
    }
    dlg.destroy();
    return chosen;
}

void NoHorizontalScroll(XbpMle& e) {
    e.wordWrap = true;
}

std::string TagNameFault(const std::string& tag, const std::string& engine) {
    const std::string name = xpp::upper(xpp::alltrim(tag));
    // The length is taken after trimming, so blanks around a tag do not count and exactly ten
    // characters pass.
    if (!xpp::contains("CDX", engine) || name.size() <= kTagNameWidth) return {};
    return "the tag " + name + " has " + std::to_string(name.size()) +
           " characters: a tag name has at most " + std::to_string(kTagNameWidth);
}

}  // namespace zy::tools
