/*
 * Applies the editor's ini file to the thread's editor state and to the runtime's settings. The
 * "DEFAULTS" section is read first; when it names an engine, that engine becomes the default and
 * the section bearing its name is read for numbered engine settings. Both loaders need an editor
 * state set beforehand and return without one.
 */
#include "app/tableeditor/frame/editor_settings.h"

#include <optional>

#include "app/common/ini_file.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/xbp_main_dialog.h"
#include "platform/dbe/engine_registry.h"
#include "platform/gui/app_focus.h"
#include "platform/sys/error.h"
#include "platform/sys/settings.h"
#include "platform/value/convert.h"

namespace zy {

namespace {

// A missing key counts as no match, and letter case matters: "On" does not match the prefix "ON".
bool BeginsWith(const std::optional<std::string>& value, std::string_view prefix) {
    return value && value->starts_with(prefix);
}

// A setting's value: ".F." / ".T." logical, a define's number, else the text read as a number.
xpp::Value DbeSettingValue(const std::string& text) {
    if (text.starts_with(".F.")) return xpp::Value(false);
    if (text.starts_with(".T.")) return xpp::Value(true);
    // A result of 0 from GetDefine is taken as "not a define", so such text is read as a number.
    if (int define = GetDefine(text); define != 0) return xpp::Value(define);
    return xpp::val(text);
}

}  // namespace

std::string InfoLineText(bool lMultiUser, bool lShowDeleted) {
    // The second part shows the SET DELETED state, the reverse of the flag: (true, false) gives
    // "MULTI-USER, SET DELETED ON".
    return std::string(lMultiUser ? "MULTI-USER" : "NON MULTI-USER") + ", " + "SET DELETED " +
           (lShowDeleted ? "OFF" : "ON");
}

void LoadIniSettings() {
    EditorStateRef s = editorState();
    if (!s) return;
    try {
        const IniArray ini = IniLoad(kEditorIni);
        const xpp::Value section("DEFAULTS");
        auto get = [&](const char* key) { return IniGet(ini, section, xpp::Value(key)); };
        // Keys the file does not carry keep the editor's initial values.
        if (auto v = get("TABLE_EXT")) s->cExtension = *v;
        if (auto v = get("EXT_DESC")) s->cExtDesc = *v;
        // DictionaryEditor sets its own directory again after this call, overriding the one read
        // here.
        if (auto v = get("DATA_DIR")) s->cDirectory = *v;
        if (auto v = get("DBE")) {
            // Stored before LoadDbeSettings runs, which takes its section name from cDBE; a break
            // in there is caught there, and the settings below are still applied.
            s->cDBE = *v;
            xpp::dbeSetDefault(s->cDBE);
            LoadDbeSettings();
        }
        // Without the key, deleted records are shown and SET DELETED is turned off.
        const bool hidden = BeginsWith(get("SET_DELETED"), "On");
        s->lShowDeleted = !hidden;
        xpp::set(xpp::SET_DELETED, xpp::Value(hidden ? "ON" : "OFF"));
        s->lMultiUser = BeginsWith(get("MULTI_USER"), "True");
        if (auto v = get("UPPER_CASE")) s->cUpperCase = *v;
        xpp::set(xpp::SET_COLLATION, xpp::Value(GetDefine(get("COLLATION").value_or(""))));
        xpp::set(43, xpp::Value(GetDefine(get("CHARSET").value_or(""))));
        if (auto v = get("RUSHMORE")) xpp::set(xpp::SET_RUSHMORE, xpp::Value(*v));
        if (auto v = get("SMARTFILTER")) xpp::set(xpp::SET_SMARTFILTER, xpp::Value(*v));
        if (auto v = get("OPTIMIZE")) xpp::set(xpp::SET_OPTIMIZE, xpp::Value(*v));
        if (auto v = get("DATE_FORMAT")) xpp::set(xpp::SET_DATEFORMAT, xpp::Value(*v));
        s->flags->lHiliteGets = BeginsWith(get("HILITE_GETS"), "ON");
        // The cast gives null for any other kind of application window, and then no caption is
        // updated.
        if (auto main = std::dynamic_pointer_cast<XbpMainDialog>(xpp::setAppWindow());
            main && main->oInfoLine)
            main->oInfoLine->setCaption(xpp::Value(InfoLineText(s->lMultiUser, s->lShowDeleted)));
    } catch (const xpp::BreakException&) {
        // The reading ends here; what was applied stays.
    }
}

void LoadDbeSettings() {
    EditorStateRef s = editorState();
    if (!s) return;
    try {
        const IniArray ini = IniLoad(kEditorIni);
        for (int n = 1;; ++n) {
            auto entry = IniGet(ini, xpp::Value(s->cDBE), xpp::Value("SETTING" + std::to_string(n)));
            // The first missing or blank entry ends the loop: with SETTING1 and SETTING3 alone,
            // SETTING3 is not read.
            if (!entry || entry->find_first_not_of(' ') == std::string::npos) break;
            const std::size_t first = entry->find(',');
            const std::size_t last = entry->rfind(',');
            const std::string component = entry->substr(0, first);
            // "A,B,C" splits at its first and last commas into A, B and C; "A,C" has one comma, so
            // the define is empty. Without a comma both positions are npos, and the whole entry is
            // the component.
            const std::string define =
                first == last ? std::string() : entry->substr(first + 1, last - first - 1);
            const std::string value = last == std::string::npos ? std::string() : entry->substr(last + 1);
            xpp::dbeInfo(GetDefine(component), GetDefine(define), DbeSettingValue(value));
        }
    } catch (const xpp::BreakException&) {
        // The reading ends here; what was applied stays.
    }
}

}  // namespace zy
