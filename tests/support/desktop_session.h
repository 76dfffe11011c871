// A desktop of the test process's own: an X server (Xvfb, on a display it picks itself) with a window manager
// (openbox) that frames the windows as a user's desktop does. Tests of window geometry and screenshots run
// there instead of the offscreen platform. Each process has its own display, so test processes run in
// parallel.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zytest {

class DesktopSession {
  public:
    // Starts the server and the window manager on first call and waits (bounded) until the window manager
    // runs; sets DISPLAY and the xcb platform for the GUI thread, so call it before anything starts the GUI
    // thread. Throws std::runtime_error when the desktop cannot be started. Both programs end when the
    // process exits.
    static DesktopSession& start();

    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;
    ~DesktopSession();

    int display() const { return display_; }

    // The screen's size in the X server's pixels, "<width>x<height>": 1280x1024, or what the environment
    // variable kScreenEnv asks for (a child scenario's own desktop of another size).
    static constexpr const char* kScreenEnv = "ZYTEST_DESKTOP_SCREEN";
    static std::string screenSize();

    // A 32-bit property (CARDINAL, WINDOW, ATOM) of an X window; empty when the window does not have it.
    std::vector<std::uint32_t> property32(std::uint32_t window, const std::string& name) const;
    // An ATOM list property as the atoms' names (e.g. _NET_WM_ALLOWED_ACTIONS).
    std::vector<std::string> atomNames(std::uint32_t window, const std::string& name) const;
    // The window manager's frame around a client window: left, right, top, bottom (_NET_FRAME_EXTENTS); empty
    // while the window manager has not set it.
    std::vector<std::uint32_t> frameExtents(std::uint32_t window) const {
        return property32(window, "_NET_FRAME_EXTENTS");
    }

    // Whether the window manager has taken the window on: it has framed it (_NET_FRAME_EXTENTS), marked it
    // shown (WM_STATE NormalState) and mapped its frame, so the window is viewable. The manager publishes the
    // window's allowed actions and frame before it maps the frame; a frame extent alone may be the answer to
    // a question asked before the window was shown.
    bool managed(std::uint32_t window) const;

    // Where the X server has a window now: its position on the screen and its size ({x, y, width, height};
    // all zero when there is no such window). What the window manager has done, however far the program has
    // seen it.
    struct Rect {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const Rect&) const = default;
    };
    Rect windowRect(std::uint32_t window) const;

    // The managed client windows from the bottom of the stack to its top (_NET_CLIENT_LIST_STACKING).
    std::vector<std::uint32_t> stackingOrder() const;
    // The client window the window manager has made active, whose title bar it draws active and to which it
    // gave the keyboard (_NET_ACTIVE_WINDOW); 0 when none.
    std::uint32_t activeWindow() const;
    // The window the X server sends the keys to now (its input focus); 0 when none.
    std::uint32_t inputFocus() const;
    // Whether the window manager has handled every request that reached the X server before this call (the
    // program's activations among them): it has answered a question asked after them, within `boundMs`.
    bool managerCaughtUp(int boundMs = 5000) const;
    // What a click on a window's title bar does to the stack under openbox: the window is raised with the
    // windows that belong to it, as a user asks for it (_NET_RESTACK_WINDOW from a user's action).
    void raiseAsUser(std::uint32_t window) const;
    // What a click on a window's close box does: the window manager asks the window to close
    // (_NET_CLOSE_WINDOW from a user's action).
    void closeAsUser(std::uint32_t window) const;
    // What the keyboard does when the user holds keys down together and lets them go: the X server hands
    // the key events to the window that has the keyboard focus (or to a menu that holds the keyboard). The
    // keys are X keysyms ('d', 0xffe9 Alt, 0xff0d Return, 0xff54 Down), pressed in order and let go in the
    // reverse order: {0xffe9, 'd'} is Alt+D. Throws std::runtime_error when the server cannot fake keys.
    void typeAsUser(const std::vector<std::uint32_t>& keysyms) const;
    // What a quick typist does: each key pressed and let go before the next, with no pause between them; a
    // keysym on the shifted level of its key ('A', ':') is typed with Shift held. Throws as typeAsUser.
    void typeInTurnAsUser(const std::vector<std::uint32_t>& keysyms) const;
    // The same with `everyMs` milliseconds between one key and the next, timed by the X server itself (its
    // test extension delays each key press): a typist of a steady pace. Returns once every key is typed.
    void typeInTurnAsUser(const std::vector<std::uint32_t>& keysyms, int everyMs) const;
    // What the mouse does when the user moves the pointer to {x, y} on the screen (the screen's pixels, from
    // its top-left corner) and clicks there: the X server hands the button events to the window under the
    // pointer. `onto` is the top-level window the user sees there and means to click (a client window of the
    // program or of another one, a menu): the click waits (bounded, kShowsAtBoundMs) until the X server has
    // that window at the point and shows it, and only then goes. A window that just left the screen for the
    // program may still be there for the X server a moment longer (the window manager takes its frame down
    // in its own time), and a click at that place then reaches nothing of the program. `button` 1 is the
    // left button; 4 and 5 turn the wheel by one notch up and down. `clicks` clicks in a row (2: a double
    // click). Throws std::runtime_error when the server cannot fake the mouse or `onto` is not at the point
    // in time.
    void clickAsUser(std::uint32_t onto, int x, int y, int button = 1, int clicks = 1) const;
    // What the mouse does when the user moves the pointer to {x, y} on the screen and lets it rest there,
    // without a click; `onto` as for clickAsUser. Throws as clickAsUser.
    void moveAsUser(std::uint32_t onto, int x, int y) const;
    // What the mouse does when the user drags with the left button from {fromX, fromY} to {toX, toY} (the
    // screen's pixels): pressed there, moved in steps, let go there. `onto` is the window pressed, as for
    // clickAsUser. Throws as clickAsUser.
    void dragAsUser(std::uint32_t onto, int fromX, int fromY, int toX, int toY) const;
    // How long a click waits for its window to be at its point: the window manager takes a closed window's
    // frame down and maps a new one's within it, however busy the machine.
    static constexpr int kShowsAtBoundMs = 20000;
    // Whether a click at {x, y} reaches `window` (a client window) now: the top-level window there is the
    // frame that holds it (or the window itself when unframed) and the window is shown.
    bool showsAt(std::uint32_t window, int x, int y) const;
    // WM_TRANSIENT_FOR of a client window: the window it belongs to; 0 when it has none.
    std::uint32_t transientFor(std::uint32_t window) const;

  private:
    friend class ManagerPaused;
    DesktopSession();
    void startServer();
    void startWindowManager();

    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    int display_ = -1;
};

// While one lives the window manager handles nothing, as a busy machine may hold it up: the requests made
// meanwhile (the program's activations, a user's clicks) wait, and it carries them out in turn when the guard
// goes.
class ManagerPaused {
  public:
    ManagerPaused();
    ~ManagerPaused();
    ManagerPaused(const ManagerPaused&) = delete;
    ManagerPaused& operator=(const ManagerPaused&) = delete;

  private:
    pid_t manager_;
};

// The sizes the X server gives a client window, from when the watch starts (before the window is shown) to
// when it is asked: what the user sees the window become, step by step. Uses a connection of its own.
class ClientSizes {
  public:
    explicit ClientSizes(std::uint32_t window);
    ~ClientSizes();
    ClientSizes(const ClientSizes&) = delete;
    ClientSizes& operator=(const ClientSizes&) = delete;
    struct Size {
        int width = 0, height = 0;
        bool operator==(const Size&) const = default;
    };
    // The window's size when the X server mapped it, then every other size it was given after, in order.
    // Empty while it has not been mapped.
    std::vector<Size> sinceMapped();

  private:
    struct Watch;
    std::unique_ptr<Watch> watch_;
};

}  // namespace zytest
