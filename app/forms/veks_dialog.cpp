/*
 * Binds a form to a work area and carries one record between the table and the controls. Showing
 * goes through setData, which reads whatever record the area's pointer is on, while saving goes
 * through getData, which writes to CurrentRec; code that moves the pointer therefore updates
 * CurrentRec before it shows the new record. The navigation methods save first and stay put when
 * the save fails. Moves by other windows arrive in Notify, which writes edits back and follows the
 * pointer. Use_Notify and suspended notifications keep a form's own moves from echoing back, and a
 * mutex-guarded list records the live forms.
 */
#include "app/forms/veks_dialog.h"

#include "app/forms/suspended_notifications.h"

#include <algorithm>
#include <mutex>

#include "app/common/area_scope.h"
#include "app/common/field_link.h"
#include "app/common/focus_owner.h"
#include "app/common/message_boxes.h"
#include "app/forms/arial_font.h"
#include "app/forms/bound_control.h"
#include "app/forms/field_input_setup.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/desktop.h"
#include "platform/gui/msg_box.h"
#include "platform/gui/typed_callback.h"

namespace zy {

namespace {

// Siblings: every live form of the program, so program-wide by nature.
std::mutex gSiblingsMu;
// Built on first use. Callers hold gSiblingsMu before they touch the list.
std::vector<VeksDialog*>& SiblingList() {
    static std::vector<VeksDialog*> list;
    return list;
}

// False means the window had already left the list, which is normal for the destructor after
// destroy() has run.
bool RemoveSibling(VeksDialog* w) {
    std::lock_guard lock(gSiblingsMu);
    auto& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), w);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Switches the form's own reaction to notifications off for a span and puts the previous value back.
class NotifyOff {
  public:
    // Spans nest: skip() holds one while getData() and setData() make their own. The inner ones
    // save and restore false, and the outermost brings back the form's real setting.
    explicit NotifyOff(bool& flag) : flag_(flag), saved_(flag) { flag_ = false; }
    ~NotifyOff() { flag_ = saved_; }
    NotifyOff(const NotifyOff&) = delete;
    NotifyOff& operator=(const NotifyOff&) = delete;

  private:
    bool& flag_;
    bool saved_;
};

using Suspended = SuspendedNotifications;

constexpr const char* kLockedText = "Record is currently locked! Not updated.";

// The refusal of a save whose record the table no longer holds.
std::string GoneRecordText(std::uint32_t recno) {
    // The area's alias stands in when dbInfo answers no string.
    const xpp::Value file = xpp::dbInfo(1);
    const std::string name = file.isString() ? file.str() : xpp::alias();
    return name + " no longer holds record " + std::to_string(recno) +
           ": another program emptied or cut the file. Not updated: restore " + name +
           " from a backup, then enter the values again.";
}

}  // namespace

VeksDialog::VeksDialog(xpp::XbpPartRef parent, xpp::XbpPartRef owner, xpp::Point pos, xpp::Size size,
                       xpp::PresParams pp, bool visible)
    : xpp::XbpDialog(std::move(parent), std::move(owner), pos, size, std::move(pp), visible) {
    std::lock_guard lock(gSiblingsMu);
    // A raw pointer, because weak_from_this() is still empty during construction; Siblings()
    // derives the weak references later.
    SiblingList().push_back(this);
}

// Delegates to the other constructor, so the window is already listed, and hidden, when the spec
// dresses it. A given pos or size wins over the spec's.
VeksDialog::VeksDialog(const WindowSpec& spec, xpp::XbpPartRef owner, std::optional<xpp::Point> pos,
                       std::optional<xpp::Size> size, xpp::PresParams pp)
    : VeksDialog({}, std::move(owner), pos.value_or(spec.pos), size.value_or(spec.size),
                 WithArialFont(std::move(pp)), false) {
    DressWindow(*this, spec);
    if (spec.style == WindowStyle::Main) lCenter = false;
    closeToOwner_ = spec.style == WindowStyle::ToolToOwner;
}

VeksDialog::~VeksDialog() {
    // Covers a window that was never created: destroy() returns early for it and leaves it listed.
    RemoveSibling(this);
}

std::vector<std::weak_ptr<VeksDialog>> VeksDialog::Siblings() {
    std::lock_guard lock(gSiblingsMu);
    std::vector<std::weak_ptr<VeksDialog>> siblings;
    // A window whose last reference has gone is still listed while it is being torn down: its weak
    // reference is expired then.
    for (VeksDialog* w : SiblingList())
        if (auto ref = std::dynamic_pointer_cast<VeksDialog>(w->weak_from_this().lock()))
            siblings.push_back(ref);
        else
            siblings.emplace_back();
    return siblings;
}

void VeksDialog::create() {
    xpp::XbpDialog::create();
    // Needs the drawing area the platform's create has just made, and must precede the binding
    // below, which walks the EdControls filled here.
    createLayout();
    // The style's close box, unless the window wired its own (a slot is wired once).
    if (closeToOwner_ && !close) SetCloseToOwner(*this);
    if (!DbArea.empty()) {
        AreaScope area(DbArea);
        // Replaces the default of 1 with the record the area stands on. No values are loaded here;
        // that takes a setData().
        CurrentRec = xpp::recNo();
        if (EdControls)
            for (const xpp::XbpWindowRef& c : *EdControls) Set_SLEPic(c);
        if (Use_Notify) registration_ = ClientRegistration(self<VeksDialog>());
    }
    if (EdControls && !EdControls->empty()) xpp::setAppFocus(EdControls->front());
    if (lCenter) SetCenter();
}

void VeksDialog::SetCenter() {
    xpp::XbpWindowRef parent = std::dynamic_pointer_cast<xpp::XbpWindow>(setParent());
    if (!parent) parent = xpp::appDesktop();
    if (!parent) return;
    const xpp::Size p = parent->currentSize(), w = currentSize();
    // A 400 x 300 window in a 1000 x 700 parent lands at (300, 200). A window larger than its
    // parent gets negative coordinates, so it overhangs equally on both sides.
    setPos({(p.width - w.width) / 2, (p.height - w.height) / 2});
}

void VeksDialog::loadControls() {
    if (!EdControls) return;
    for (const xpp::XbpWindowRef& c : *EdControls) LoadControl(*c);
}

void VeksDialog::saveControls() {
    if (!EdControls) return;
    for (const xpp::XbpWindowRef& c : *EdControls) SaveControl(*c);
}

bool VeksDialog::anyControlChanged() const {
    if (!EdControls) return false;
    return std::any_of(EdControls->begin(), EdControls->end(),
                       [](const xpp::XbpWindowRef& c) { return ControlChanged(*c); });
}

// Shows the record under the pointer without touching CurrentRec, so callers that moved set that
// first.
void VeksDialog::setData() {
    if (DbArea.empty()) return;
    AreaScope area(DbArea);
    std::uint32_t recno = 0;
    {
        NotifyOff off(Use_Notify);
        recno = xpp::recNo();
        {
            Suspended s;
            xpp::dbGoto(recno);
        }
        loadControls();
        if (SetHook) SetHook(*this);
    }
    // The controls' blocks and SetHook may have moved the pointer; this puts it back without
    // notifying anyone.
    Suspended s;
    xpp::dbGoto(recno);
}

bool VeksDialog::getData() {
    if (DbArea.empty()) return false;
    AreaScope area(DbArea);
    const xpp::Value clients = xpp::dbClientList();
    NotifyOff off(Use_Notify);
    // A veto leaves everything as it was: nothing is locked, and PendingSave still stands for the
    // next attempt.
    if (OKExit && !OKExit(*this)) return false;

    bool written = false;
    {
        Suspended s;
        bool locked = false;
        if (PendingSave) {
            // The append leaves the new record current and locked: write into it under that same lock.
            locked = xpp::dbAppend();
            if (locked) {
                CurrentRec = xpp::recNo();
                // Cleared only once the append succeeded. After a refused append it is still true,
                // which steers the branches below to the lock message instead of the one about a
                // missing record. That one needs a stored record out of range, such as CurrentRec
                // 12 in a file of 10.
                PendingSave = false;
            }
        } else {
            xpp::dbGoto(CurrentRec);
            locked = xpp::dbRLock();
        }
        if (locked) {
            xpp::HeldLocks held;
            saveControls();
            held.commitUnlock();
            // Runs after commit and unlock, so the hook finds the record stored and no longer held
            // by this save.
            if (GetHook) GetHook(*this);
            written = true;
        } else if (!PendingSave && (CurrentRec == 0 || CurrentRec > xpp::lastRec())) {
            // Not a lock held elsewhere: the record is gone from the file (emptied or cut short).
            xpp::msgBox(GoneRecordText(CurrentRec));
        } else {
            xpp::msgBox(kLockedText);
        }
        // Notifications are still suspended here, so the clients are called directly. This form is
        // skipped, as it already shows what it saved; entries that are no DbClient are passed
        // over.
        for (const xpp::Value& c : *clients.arr()) {
            if (c.obj().get() == static_cast<xpp::Object*>(this)) continue;
            if (auto* client = dynamic_cast<xpp::DbClient*>(c.obj().get()))
                client->notify(xpp::EVENT_DB_NOTIFY, xpp::NOTIFY_RECORD_SAVED, {});
        }
    }
    return written;
}

// Overwrites the controls without saving them, so a caller who wants to keep edits calls getData()
// first.
void VeksDialog::AddRec() {
    if (DbArea.empty()) return;
    AreaScope area(DbArea);
    NotifyOff off(Use_Notify);
    {
        Suspended s;
        xpp::dbGoBottom();
        // One step past the last record is the end-of-file record, whose fields read blank. An
        // empty table is there already.
        if (!xpp::eof()) xpp::dbSkip(1);
        loadControls();
        // CurrentRec keeps the old record while the new one is pending, so DelRec() can return to
        // it.
        xpp::dbGoto(CurrentRec);
    }
    if (AddHook) AddHook(*this);
    PendingSave = true;
}

bool VeksDialog::DelRec() {
    if (DbArea.empty()) return false;
    AreaScope area(DbArea);
    NotifyOff off(Use_Notify);
    // Asked for a pending record too, before it is dropped.
    if (ConfirmDelete && !ConfirmDelete(*this)) return false;
    if (PendingSave) {
        // The blank record was never stored: dropping it is all there is to delete.
        PendingSave = false;
        {
            Suspended s;
            xpp::dbGoto(CurrentRec);
            loadControls();
        }
        return false;
    }
    xpp::dbGoto(CurrentRec);
    // A refused lock ends here without a message; the caller learns of it from the result.
    if (!xpp::dbRLock()) return false;
    {
        xpp::HeldLocks held;
        xpp::dbDelete();
        held.commitUnlock();
    }
    // Steps back in the area's order. The controls are loaded directly, so SetHook does not run
    // after a delete.
    xpp::dbSkip(-1);
    CurrentRec = xpp::recNo();
    loadControls();
    return true;
}

void VeksDialog::skip(long nSkip) {
    if (DbArea.empty()) return;
    AreaScope area(DbArea);
    NotifyOff off(Use_Notify);
    xpp::dbGoto(CurrentRec);
    // A failed save cancels the move. When it appends a pending record, CurrentRec becomes that
    // record and the skip counts from there.
    if (!getData()) return;
    xpp::dbSkip(nSkip);
    // With 10 records in record order, skipping 5 from record 9 runs past the end, and this steps
    // back onto 10.
    if (xpp::eof()) xpp::dbSkip(-1);
    CurrentRec = xpp::recNo();
    setData();
}

void VeksDialog::DbGoTop() {
    if (DbArea.empty()) return;
    AreaScope area(DbArea);
    NotifyOff off(Use_Notify);
    // Saves before moving, as setData() below would overwrite unsaved edits.
    if (!getData()) return;
    xpp::dbGoTop();
    CurrentRec = xpp::recNo();
    setData();
}

void VeksDialog::DBGoBottom() {
    if (DbArea.empty()) return;
    AreaScope area(DbArea);
    NotifyOff off(Use_Notify);
    if (!getData()) return;
    xpp::dbGoBottom();
    CurrentRec = xpp::recNo();
    setData();
}

void VeksDialog::notify(int nEvent, int code, const xpp::Value& mp2) {
    Notify(nEvent, xpp::Value(code), mp2);
}

void VeksDialog::Notify(int /*nEvent*/, const xpp::Value& mp1, const xpp::Value& /*mp2*/) {
    if (DbArea.empty()) return;  // unbound, or destroyed
    const int code = mp1.isNumber() ? int(mp1.num()) : 0;
    AreaScope area(DbArea);
    // Keeps the moves made by WriteBack() and setData() from notifying the area's clients in turn.
    Suspended s;
    if (Use_Notify) {
        if (code == xpp::NOTIFY_BEFORE_MOVE) {
            // The edits must reach the table before setData() reloads the controls. A pending
            // record is left out, because it has no place in the file yet and CurrentRec still
            // names the old one.
            if (!PendingSave && anyControlChanged()) WriteBack();
            setData();
        } else if (code >= xpp::NOTIFY_RECORD_SAVED && code <= xpp::NOTIFY_TABLE_CHANGED) {
            CurrentRec = xpp::recNo();
            setData();
        }
    } else if (CurrentRec == xpp::recNo()) {
        // With Use_Notify off the form does not follow the pointer; it only reloads when the
        // notice concerns the record it already shows.
        if (code == xpp::NOTIFY_RECORD_SAVED) {
            loadControls();
        } else if (code == xpp::NOTIFY_RECORD_CHANGED) {
            CurrentRec = xpp::recNo();
            setData();
        }
    }
}

void VeksDialog::WriteBack() {
    // The controls belong to CurrentRec, wherever another window left the pointer: write them there and put
    // the pointer back. Notifications are suspended by the caller, so no other window sees these moves.
    if (CurrentRec == 0 || CurrentRec > xpp::lastRec()) return;  // the end-of-file record: nothing to write
    const std::uint32_t at = xpp::recNo();
    if (at != CurrentRec) xpp::dbGoto(CurrentRec);
    // Checks that the goto really landed on CurrentRec before locking, so the values cannot go
    // into another record.
    if (xpp::recNo() == CurrentRec && xpp::dbRLock(CurrentRec)) {
        {
            xpp::HeldLocks held(CurrentRec);
            saveControls();
            held.commitUnlock();
        }
        if (GetHook) GetHook(*this);
    } else {
        Errm(kLockedText);
    }
    if (xpp::recNo() != at) xpp::dbGoto(at);
}

void VeksDialog::Set_SLEPic(const xpp::XbpWindowRef& control) {
    if (DbArea.empty() || !control) return;
    // A binding to another open area is set up by that area's fields.
    const FieldLink* binding = FieldLinkOf(DataLinkOf(*control));
    // The form's own area serves a control with no field link, a link without alias, or an alias
    // that is not open.
    const bool ownArea = !binding || binding->alias().empty() || xpp::select(binding->alias()) == 0;
    AreaScope area(ownArea ? DbArea : binding->alias());
    InstallFieldInput(*control, xpp::dbStruct());
}

void VeksDialog::destroy() {
    if (status() != xpp::XBP_STAT_CREATE) return;
    if (auto ended = std::move(ended_)) {
        // Emptied before the call, so a destroy() triggered by the watcher does not run it again.
        ended_ = nullptr;
        ended();
    }
    registration_.release();
    if (!RemoveSibling(this)) xpp::msgBox("Error Self not found in siblings");
    // From here on the record operations and Notify() return at once, should a late call arrive.
    DbArea.clear();
    // Assigning an empty base part drops all the hooks together, with whatever they captured.
    static_cast<VeksHooks&>(*this) = VeksHooks{};
    EdControls.reset();
    CurrentRec = 0;
    xpp::XbpDialog::destroy();
}

}  // namespace zy
