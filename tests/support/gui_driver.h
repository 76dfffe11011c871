// The GUI test driver: acts on the real widgets in the GUI thread as a user would (keys into the focused
// control, clicks, menu picks, list marking, message-box answers, the close box), then lets the calling
// application thread handle the events that result (pumpUntil). Every action returns once Qt has handled it;
// the events it caused are then in the owner threads' queues.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/xbp_window.h"

class QWidget;

namespace xpp {
class XbpBrowse;
class XbpDialog;
class XbpMenu;
class XbpTreeView;
class XbpTreeViewItem;
}  // namespace xpp

namespace xpp::test {

class GuiDriver {
  public:
    // Upper bound of every wait; a working program needs a small part of it.
    static constexpr int kBoundMs = 20000;

    // Gives `target` the keyboard focus as clicking into it would (activating its window).
    static bool focus(XbpWindow& target);
    // Whether `target` (or a control inside it) has the keyboard focus now.
    static bool hasKeys(const XbpWindow& target);
    // Where the keys are, for a failure message: the focused widget's class, its place and window, and the
    // active window.
    static std::string whereKeysAre();
    // Types each character as a key press into the focused control.
    static bool typeText(const std::string& text);
    // Focuses `target`, then types.
    static bool typeText(XbpWindow& target, const std::string& text);
    // Types each character of `utf8` (any Unicode text, as UTF-8) as a key press into the focused control, as
    // a keyboard layout that has the letter types it (no key code of keys.h stands for a letter beyond
    // Windows-1252).
    static bool typeUnicode(const std::string& utf8);
    // Gives `utf8` to the focused control as an input method commits the text it composed (how letters of
    // Japanese and the like are typed).
    static bool commitText(const std::string& utf8);
    // Drops `utf8` as text on the middle of `target`, as a drag from another program ends.
    static bool dropText(XbpWindow& target, const std::string& utf8);
    // Presses one key (a key code of keys.h) in the focused control, or in `target` after focusing it.
    static bool pressKey(int code);
    static bool pressKey(XbpWindow& target, int code);
    // Presses one key in the focused control the way the window system delivers a typed key: the window's
    // menu mnemonics and shortcuts see it first and take it unless the control keeps it (pressKey hands it
    // to the control directly).
    static bool typeKey(int code);

    // A left click in the middle of the window (press and release).
    static bool click(XbpWindow& target);
    // A click at {x, y} (lower-left origin) in the window; `right` for the right button.
    static bool clickAt(XbpWindow& target, Point p, bool right = false);
    static bool doubleClickAt(XbpWindow& target, Point p);

    // Picks a menu item of a dialog's menu bar by its caption path, "File/Exit" (the "~" markers may be given
    // or left out). False when an item on the path is missing or disabled.
    static bool pickMenu(XbpDialog& dlg, const std::string& path);
    // Picks an item of the popup menu that is showing now; false when none is showing or the item is missing.
    static bool pickPopupItem(const std::string& caption);

    // Clicks the list items (numbers from 1) of a list box or combo box's list; with `extend` the clicks hold
    // Ctrl.
    static bool markListItems(XbpWindow& list, const std::vector<int>& items, bool extend = false);
    // The text of the item highlighted in a combo box's open list ("" when none is); nullopt while the list
    // is closed.
    static std::optional<std::string> openListItem(XbpWindow& combo);

    // Uses the window's close box (the window system's close request).
    static bool closeWindow(XbpWindow& window);

    // The visible top-level dialog titled `title` (of any thread); null when there is none.
    static std::shared_ptr<XbpDialog> dialogTitled(const std::string& title);
    // Every visible top-level dialog titled `title` (two editors' windows of one kind).
    static std::vector<std::shared_ptr<XbpDialog>> dialogsTitled(const std::string& title);

    // Message boxes. The next box that opens is answered by clicking the button with this caption ("Yes",
    // "OK"; "~"/"&" markers ignored). Several answers are used in order.
    static void answerNextMessageBox(const std::string& buttonCaption);
    // The same, once `ready` holds (asked in the GUI thread with the box, every few milliseconds, up to the
    // bound; the box is answered then anyway): a look at the box while the thread that asked it waits.
    // The box's record tells whether it held (readyHeld).
    static void answerNextMessageBox(const std::string& buttonCaption,
                                     std::function<bool(QWidget& box)> ready);
    // Modal dialogs. A dialog's procedure runs its own event loop in the thread that owns it, and the test
    // may be that thread: the next dialog titled `title` that shows runs `action` with the dialog in its
    // owner thread, taken from that thread's queue by the dialog's own loop like any event (after what was
    // queued before it showed). The action acts as the user does (GuiDriver's keys and clicks; Esc or "Close"
    // to end it) and returns; what it causes is handled by the loop when it has returned. Several actions are
    // used in order, each by the first matching dialog that shows after it was queued.
    static void actOnNextDialog(const std::string& title, std::function<void(XbpDialog& dialog)> action);
    // How many queued dialog actions have run since the last clearDialogActions(); the pending ones are
    // dropped by clearDialogActions().
    static int dialogActionsRun();
    static void clearDialogActions();

    // Answers a message box that is open now (another thread waits in it); false when none has that button.
    static bool answerOpenMessageBox(const std::string& buttonCaption);
    // Whether a message box is open now (an answered one stays open until its answer's click has run).
    static bool messageBoxOpen();
    struct BoxRecord {
        std::string title, text;
        std::vector<std::string> buttons;
        int icon = 0;        // QMessageBox::Icon
        std::string owner;   // title of the window the box belongs to ("" for none)
        bool modal = false;  // input to the owner is blocked while the box is open
        std::string answer;
        bool readyHeld = false;  // the answer's `ready` held before the box was answered
    };
    // Every box that opened since the last clearMessageBoxes(), in order.
    static std::vector<BoxRecord> messageBoxes();
    static void clearMessageBoxes();

    // Handles the calling thread's events (appEvent + handleEvent) until `cond` holds; false when it still
    // does not hold after kBoundMs.
    static bool pumpUntil(const std::function<bool()>& cond, int boundMs = kBoundMs);
    // Waits until `cond` holds without handling the calling thread's events, which stay queued: what the
    // thread does with them comes after (a thread slow to handle keys typed before a click). `cond` runs in
    // the calling thread; false when it still does not hold after `boundMs`.
    static bool holdUntil(const std::function<bool()>& cond, int boundMs = kBoundMs);
    // Handles this thread's events until the thread `thread` (this one or another) has handled what it was
    // doing and every event queued for it now; false when it has not within kBoundMs (gui_thread_wait.cpp).
    static bool waitForThread(int thread);
    // Handles the events queued now (and those they queue in turn); returns how many.
    static int pumpPending();
    // pumpPending, then waits for the GUI thread to finish what it started, and pumps again.
    static void settle();

    static bool screenshot(const XbpWindow& w, const std::string& pngPath) {
        return w.saveScreenshot(pngPath);
    }
    // Saves what the screen shows of `w` now: the pixels its window last painted, whatever was left over
    // included (screenshot draws the window afresh). Paints that are due are done first.
    static bool screenShows(const XbpWindow& w, const std::string& pngPath);

    // The browse, the tree view, child windows, drawing, file dialogs and the clipboard
    // (gui_driver_widgets.cpp).
    // Drags the browse's vertical scroll thumb to `value` and releases it.
    static bool dragThumb(XbpBrowse& b, int value);
    // Clicks the vertical scroll bar's arrow (down: forward) or the bar beside the thumb (page).
    static bool scrollStep(XbpBrowse& b, bool forward, bool page);
    // The same on the horizontal scroll bar (forward: to the right); false while the bar is hidden.
    static bool hScrollStep(XbpBrowse& b, bool forward, bool page);
    // Turns the mouse wheel by `notches` (positive: towards the user, down the rows) over the middle of the
    // browse's rows, or over its vertical scroll bar with `overBar`.
    static bool wheel(XbpBrowse& b, int notches, bool overBar = false);
    // Turns the wheel by `notches` over the horizontal scroll bar (positive: to the right).
    static bool wheelOverHBar(XbpBrowse& b, int notches);
    // Whether the browse's horizontal scroll bar shows, and its top edge in the browse's pixels (from the
    // top); -1 while it is hidden.
    static int hBarTop(XbpBrowse& b);
    // Clicks the cell of visible row `row` in column `col` (from 1); `dbl` for a double click.
    static bool clickCell(XbpBrowse& b, int row, int col, bool dbl = false);
    // The same single click as the window system delivers a user's: the keyboard focus moves (to the browse,
    // off a cell editor) before the click reaches the cell, as it does under a user's mouse.
    static bool clickCellAsUser(XbpBrowse& b, int row, int col);

    // Clicks the expand button of a tree item (as the user opens a branch) or the item itself, scrolled into
    // view first; the item is found by the captions from the top level down to it.
    static bool expandItem(XbpTreeView& tree, XbpTreeViewItem& item);
    static bool clickItem(XbpTreeView& tree, XbpTreeViewItem& item, bool dbl = false);

    // The next file dialog that opens is answered: with these paths (Open or Save), or cancelled when empty.
    // A file dialog that opens with no answer queued stays open, as a user's (typed into, or
    // cancelOpenFileDialogs).
    static void answerNextFileDialog(const std::vector<std::string>& paths);
    // The same with the paths as the file system spells them (UTF-8), for a name the program's text cannot
    // hold: typed as those letters.
    static void answerNextFileDialogOnDisk(const std::vector<std::string>& paths);
    // The same, once `ready` (asked in the GUI thread with the dialog, every few milliseconds, up to the
    // bound) holds: a look at the open dialog as the user sees it, before the answer.
    static void answerNextFileDialog(const std::vector<std::string>& paths,
                                     std::function<bool(QWidget& dialog)> ready);
    // Titles and start folders of the file dialogs answered so far.
    struct FileDialogRecord {
        std::string title, folder;
        std::vector<std::string> filters;
        bool save = false;
        bool multiple = false;
    };
    static std::vector<FileDialogRecord> fileDialogs();
    // Cancels the file dialogs open now (another thread waits in each), as a failed case does to go on;
    // answers whether one was open.
    static bool cancelOpenFileDialogs();

    // Puts `utf8` (any Unicode text, as UTF-8) on the system clipboard as text, as another program does.
    static bool setClipboardText(const std::string& utf8);

    // Uses the close box of a child window inside a main window's drawing area.
    static bool closeChildWindow(XbpWindow& child);

    // The colour at {x, y} (lower-left origin) of what the window shows now, as 0xRRGGBB; -1 outside.
    static int pixelAt(const XbpWindow& w, Point p);

    // What a screenshot of `w` saved at `pngPath` shows: whether it could be read, its size, how many colours
    // it has (1: blank, counted up to 4096), and how many of the window's visible controls lie wholly inside
    // it, of how many.
    struct ScreenshotSeen {
        bool read = false;
        int width = 0, height = 0, colours = 0, controls = 0, controlsInside = 0;
    };
    static ScreenshotSeen lookAtScreenshot(const XbpWindow& w, const std::string& pngPath);

    // The folder where tests leave screenshots for review (ZY_SCREENSHOTS, else "screenshots" here).
    static std::string screenshotPath(const std::string& name);
};

}  // namespace xpp::test
