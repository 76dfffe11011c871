/*
 * Opens the windows that add or show project sources, each through a ToolOpener kept in the
 * workspace. An opener receives two functions: one builds the dialog centred on the desktop and
 * wires its save, the other places the keyboard focus. For a new program the CODE row is appended
 * first, so the window has a row to work on. The menu actions at the end lead into the same
 * openers.
 */
#include "app/project/workspace/code_openers.h"

#include "app/common/area_scope.h"
#include "app/project/catalogue/catalogue_damage.h"
#include "app/project/catalogue/code_wnd.h"
#include "app/project/catalogue/form_wnd.h"
#include "app/project/catalogue/include_wnd.h"
#include "app/project/catalogue/zap_rec.h"
#include "app/project/workspace/new_row_window.h"
#include "app/project/workspace/new_source_checks.h"
#include "app/project/workspace/project_menus.h"
#include "app/project/workspace/workspace.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/desktop.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"
#include "platform/value/date.h"

namespace zy {

namespace {

// The areas the openers centre on the desktop: the program window's and the prompts'.
constexpr xpp::Size kCodeArea{334, 408};
constexpr xpp::Size kPromptArea{334, 208};

// Halves the space left over on each axis: on a 1024 by 768 desktop the 334 by 408 area starts at
// (345, 180).
xpp::Point Centred(xpp::Size area) {
    const xpp::Size desk = xpp::desktopSize();
    return {(desk.width - area.width) / 2, (desk.height - area.height) / 2};
}

// Appends the new program's row with the loaded project's defaults; the append's lock stays on it. False
// (and the message) when the project is gone or the table refused the append.
bool AppendNewProgram(IDEmain& self) {
    // Carried in locals because the defaults are read with PROJECT selected and written with CODE
    // selected.
    xpp::Value includes{std::string()};
    xpp::Value programmer{std::string()};
    // A project another copy of the program deleted gets no row.
    if (!FindCurrentProject(self)) return false;
    {
        AreaScope project("PROJECT");
        includes = xpp::fieldGet("DEF_INCLUD");
        programmer = xpp::fieldGet("PROGRAMMER");
    }
    // Asked before the append, so a refusal here leaves no half-filled row in CODE.
    if (!CatalogueWritable({"CODE"})) return false;
    AreaScope code("CODE");
    if (!xpp::dbAppend()) {
        xpp::msgBox("Record is currently locked! Not updated.");
        return false;
    }
    xpp::fieldPut("INCLUDES", includes);
    xpp::fieldPut("PROGRAMMER", programmer);
    xpp::fieldPut("STARTDATE", xpp::Value(xpp::today()));
    xpp::fieldPut("LASTDATE", xpp::Value(xpp::today()));
    return true;
}

// The title is a bare pointer copied into the callbacks, so it must outlive them; the callers pass
// string literals.
struct CodeOpening {
    const char* title;
    bool isNew;
};

void OpenCodeWindow(IDEmain& self, ToolOpener& opener, const xpp::XbpWindowRef& o, CodeOpening how) {
    // Held weakly, so that a callback kept by the window does not keep the main window alive.
    const std::weak_ptr<IDEmain> mainRef = MainOf(self.selfRef());
    opener.Open(o, {.make = [mainRef, how](const xpp::XbpWindowRef& owner) -> std::shared_ptr<VeksDialog> {
                        auto w = std::make_shared<Code_Wnd>(owner, Centred(kCodeArea));
                        w->Opened.byOpener = true;
                        w->title = how.title;
                        // An existing row gets neither hook, so closing its window does not drop
                        // it and CHKNewCode does not run on it.
                        if (!how.isNew) return w;
                        DropRowWhenDiscarded(*w, "CODE", &ZapCurrRec);
                        SaveWhenChecked(*w, mainRef, &CHKNewCode);
                        return w;
                    },
                    .focus =
                        [how](VeksDialog& dlg) {
                            // The cast holds because the make function above builds nothing but
                            // Code_Wnd; an opener shared with another window type would break it.
                            auto& w = static_cast<Code_Wnd&>(dlg);
                            if (how.isNew)
                                xpp::setAppFocus(w.Filename);
                            else
                                xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(w.selfRef()));
                        }});
}

using PromptCheck = bool (*)(IDEmain&, NamePrompt_Layout&);

template <class W>
void OpenPrompt(IDEmain& self, ToolOpener& opener, const xpp::XbpWindowRef& o, const char* title,
                PromptCheck check) {
    const std::weak_ptr<IDEmain> mainRef = MainOf(self.selfRef());
    opener.Open(
        o, {.make = [mainRef, title, check](const xpp::XbpWindowRef& owner) -> std::shared_ptr<VeksDialog> {
                auto w = std::make_shared<W>(owner, Centred(kPromptArea));
                w->title = title;
                w->Opened.save = [mainRef, check](NamePrompt_Layout& v) {
                    // With the main window gone the save counts as refused, and check is not
                    // called.
                    auto main = mainRef.lock();
                    return main && check(*main, v);
                };
                return w;
            },
            .focus = [](VeksDialog& dlg) { xpp::setAppFocus(static_cast<W&>(dlg).FileName); }});
}

xpp::XbpWindowRef MainRef(IDEmain& m) {
    return std::dynamic_pointer_cast<xpp::XbpWindow>(m.selfRef());
}

}  // namespace

IDEmain& OpenCode(IDEmain& self, const xpp::XbpWindowRef& o) {
    // The open test comes first and short-circuits the append: with the window already up, a
    // second pick would otherwise leave another row in CODE.
    if (!WorkspaceOf(self).CodeOpener.IsOpen() && !AppendNewProgram(self)) return self;
    OpenCodeWindow(self, WorkspaceOf(self).CodeOpener, o, {"Add New Program", true});
    return self;
}

IDEmain& ViewCode(IDEmain& self, const xpp::XbpWindowRef& o) {
    // A project another copy of the program deleted, with its programs, has no program to show.
    if (!WorkspaceOf(self).ViewCodeOpener.IsOpen() && !FindCurrentProject(self)) return self;
    OpenCodeWindow(self, WorkspaceOf(self).ViewCodeOpener, o, {"Program", false});
    return self;
}

IDEmain& OpenInclude(IDEmain& self, const xpp::XbpWindowRef& o) {
    OpenPrompt<Include_WND>(self, WorkspaceOf(self).IncludeOpener, o, "Add New CH File", &CHKNewInclude);
    return self;
}

IDEmain& OpenForm(IDEmain& self, const xpp::XbpWindowRef& o) {
    OpenPrompt<Form_WND>(self, WorkspaceOf(self).FormOpener, o, "Add New Form", &CHKNewForm);
    return self;
}

// Slots other than these three get an empty callback. The lambdas capture nothing and receive the
// main window when they run.
xpp::Callback NewSourceAction(int slot) {
    if (slot == kProgramsMenu) return xpp::typed([](IDEmain& m) { OpenCode(m, MainRef(m)); });
    if (slot == kIncludesMenu) return xpp::typed([](IDEmain& m) { OpenInclude(m, MainRef(m)); });
    if (slot == kFormsMenu) return xpp::typed([](IDEmain& m) { OpenForm(m, MainRef(m)); });
    return {};
}

xpp::Callback ViewCodeAction() {
    return xpp::typed([](IDEmain& m) { ViewCode(m, MainRef(m)); });
}

}  // namespace zy
