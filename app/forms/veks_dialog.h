// VeksDialog: the base window of every form that shows and edits one record of a table. It binds to a work
// area by alias (DbArea), moves the values of its data-bound controls (EdControls) between the record
// CurrentRec and the screen, saves under one lock attempt, starts new records that the next save appends,
// deletes, and follows other windows on the same table through the area's notifications (Use_Notify).
//
// A form's own record operations switch Use_Notify off while they run, so the form does not react to the
// notifications its own moves cause. Forms live in the thread that opened their work area.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/forms/client_registration.h"
#include "app/forms/window_spec.h"
#include "platform/dbe/db_client.h"
#include "platform/gui/create_control.h"
#include "platform/gui/data_bound.h"
#include "platform/gui/xbp_class.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/gui/xbp_mle.h"

namespace zy {

class VeksDialog;

// The form's hooks, released together when the form is destroyed.
struct VeksHooks {
    using Hook = std::function<void(VeksDialog&)>;
    using Veto = std::function<bool(VeksDialog&)>;  // false cancels
    Veto OKExit;                                    // save veto
    Hook GetHook;                                   // after a record was written, committed and unlocked
    Hook SetHook;                                   // after setData loaded the controls
    Hook AddHook;                                   // after AddRec loaded the blank record
    Veto ConfirmDelete;                             // delete veto
};

class VeksDialog : public xpp::XbpDialog, public xpp::DbClient, public VeksHooks {
  public:
    // A window of the kit: titled, placed and styled by `spec` (at `pos` and of `size` instead of `spec`'s
    // when given), with the caller's presentation parameters `pp` and the font "8.Arial" appended to them,
    // hidden until shown, owned by `owner`, a child of the desktop.
    explicit VeksDialog(const WindowSpec& spec, xpp::XbpPartRef owner = {},
                        std::optional<xpp::Point> pos = std::nullopt,
                        std::optional<xpp::Size> size = std::nullopt, xpp::PresParams pp = {});
    // init: the dialog's configuration; the close box destroys the window (the most derived destroy) unless
    // the window wires it; the window joins Siblings. REQUIRES: made with std::make_shared.
    VeksDialog(xpp::XbpPartRef parent = {}, xpp::XbpPartRef owner = {}, xpp::Point pos = {},
               xpp::Size size = {}, xpp::PresParams pp = {}, bool visible = true);
    ~VeksDialog() override;
    XBP_CLASS(VeksDialog, xpp::XbpDialog);

    bool PendingSave = false;  // AddRec showed a blank record; the next getData appends it
    std::string DbArea;        // alias of the bound work area; empty: unbound (record operations do nothing)
    bool Use_Notify = false;   // register with the area in create and follow its notifications
    // The data-bound controls, the first one first in focus; nullopt: not set.
    std::optional<std::vector<xpp::XbpWindowRef>> EdControls;
    std::uint32_t CurrentRec = 1;              // the record the form shows and saves
    std::vector<xpp::ObjectRef> aCaptionObjs;  // captioned controls, collected by the form (GetCaptionObj)
    bool lCenter = true;                       // create centres the window on its parent

    // Every live VeksDialog of any class, in the order they were made, held weakly: a window of another
    // thread may go while the caller looks at the list.
    static std::vector<std::weak_ptr<VeksDialog>> Siblings();

    // The dialog and its layout (createLayout); then, when bound: CurrentRec from the area, Set_SLEPic for
    // each control, registration as a client when Use_Notify; focus on the first control; centring when
    // lCenter.
    void create() override;
    // Shows the record under the area's pointer (controls, then SetHook); the pointer stays where it was.
    virtual void setData();
    // Saves: appends the pending new record or locks CurrentRec (one attempt), writes every control, commits
    // and unlocks, runs GetHook; then tells the area's other clients NOTIFY_RECORD_SAVED. True only when the
    // record was written. A refused lock or append shows "Record is currently locked! Not updated." and
    // writes nothing; a refused append keeps PendingSave.
    virtual bool getData();
    // Shows a blank record (the end-of-file record); the next getData appends it.
    virtual void AddRec();
    // Deletes CurrentRec under one lock attempt, commits and unlocks, and shows the record before it. With a
    // new record pending it only drops the pending record (the form shows CurrentRec again) and deletes
    // nothing. True only when a record was deleted.
    virtual bool DelRec();
    // Save, then move nSkip records (back from the end of file onto the last) and show.
    virtual void skip(long nSkip);
    virtual void DbGoTop();
    virtual void DBGoBottom();
    // The work area's client callback: mp1 is the notification code; mp2 is not used.
    virtual void Notify(int nEvent, const xpp::Value& mp1, const xpp::Value& mp2 = {});
    // Caption translation. With TranslationDB set on an untranslated window: names it the current language
    // (creating its table when missing), collects the captions of the drawing area anew and translates the
    // title, the menu bar, child dialog titles, browse headings and footings and captions, recording the
    // texts the table does not know. With TranslationDB empty on a translated window: puts the base texts
    // back and clears the current language. Always repaints.
    virtual void Translate();
    // Puts the base texts of the current language back (nothing without one).
    void UnTranslate();
    // True while the window shows translated texts.
    bool isTranslated() const { return IsTrans; }

    std::string TranslationDB;  // the language for this window; empty: none

    // Installs the keyboard handling of the control's field type (masks; date check on leaving); a picture
    // field gets its buffer length and picture instead.
    virtual void Set_SLEPic(const xpp::XbpWindowRef& control);
    // Runs the watcher of the window's end (see watchEnd), deregisters from the area, leaves Siblings, clears
    // the binding and every hook, destroys the dialog. Repeating does nothing.
    void destroy() override;
    // Sets the one watcher of the window's end: `ended` runs once, at the start of the destroy of the created
    // window, whatever ends it (its close box, its own Save, the program's end). For the code that keeps the
    // window (ToolOpener), which so leaves the window's slots to the window.
    void watchEnd(std::function<void()> ended) { ended_ = std::move(ended); }

    void notify(int nEvent, int code, const xpp::Value& mp2) override;

  protected:
    // A data-bound control in one call: makes a T in the drawing area at `pos` with `size`, bound through
    // `link` (a block, e.g. EditBlock("ALIAS->FIELD")), applies `options` as xpp::createControl does, creates
    // it and appends it to EdControls. A multi-line field passes Tab on (kit::TabPassesOn). REQUIRES: called
    // from createLayout (the drawing area exists).
    template <class T, class... Options>
    std::shared_ptr<T> addField(xpp::Point pos, xpp::Size size, xpp::Value link, Options&&... options) {
        static_assert(std::derived_from<T, xpp::DataBound>, "a bound control is DataBound");
        auto control = xpp::createControl<T>(
            drawingArea(), pos, size,
            [&link](T& c) {
                c.dataLink = std::move(link);
                // Tab moves on from a multi-line field too (kit::TabPassesOn).
                if constexpr (std::derived_from<T, xpp::XbpMle>) c.ignoreTab = true;
            },
            std::forward<Options>(options)...);
        if (!EdControls) EdControls.emplace();
        EdControls->push_back(control);
        return control;
    }
    // Binds a control that is part of another (a combo box's entry part) through `link` and appends it to
    // EdControls, as addField does with the controls it makes.
    template <class T>
    void bindField(const std::shared_ptr<T>& control, xpp::Value link) {
        static_assert(std::derived_from<T, xpp::DataBound>, "a bound control is DataBound");
        control->dataLink = std::move(link);
        if (!EdControls) EdControls.emplace();
        EdControls->push_back(control);
    }
    // A field text is no link: pass EditBlock(text).
    template <class T, std::convertible_to<std::string_view> Text, class... Options>
    std::shared_ptr<T> addField(xpp::Point, xpp::Size, Text&&, Options&&...) = delete;

    // Builds the form's controls: create() calls it once the dialog and its drawing area exist and before
    // it binds EdControls, so a layout class makes its controls here (and may set EdControls). Default:
    // nothing.
    virtual void createLayout() {}
    // Moves the window to the centre of its parent (the desktop for a top-level window).
    virtual void SetCenter();

  private:
    ClientRegistration registration_;  // with DbArea while Use_Notify
    std::function<void()> ended_;      // see watchEnd
    bool closeToOwner_ = false;        // the style's close box gives the owner the focus first
    void Translator();
    bool IsTrans = false;

    // Before a move by another window: writes the changed controls into CurrentRec under its lock (one
    // attempt) without moving the pointer as the other windows see it; a refused lock is told to the user.
    void WriteBack();
    void loadControls();
    void saveControls();
    bool anyControlChanged() const;
};

}  // namespace zy
