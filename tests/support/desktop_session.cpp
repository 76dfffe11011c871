#include "support/desktop_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

#include "support/child_end.h"
#include "support/inherited_fds.h"

extern char** environ;

namespace zytest {

namespace {

constexpr int kStartBoundMs = 20000;  // the server and the window manager each start well within this

constexpr int kAskAgainMs = 20;  // how often the starting window manager is asked whether it runs

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// One turn of a wait for the X server: the events that came with the replies read so far are dropped and the
// caller looks again at once; when there were none, waits up to `ms` for the next one to come (or for
// `alsoFd`, when there is one, to be readable).
void dropEventsOrWait(xcb_connection_t* x, int ms, int alsoFd = -1) {
    bool seen = false;
    while (xcb_generic_event_t* ev = xcb_poll_for_event(x)) {
        std::free(ev);
        seen = true;
    }
    if (seen) return;
    xcb_flush(x);
    pollfd p[2] = {{xcb_get_file_descriptor(x), POLLIN, 0}, {alsoFd, POLLIN, 0}};
    ::poll(p, alsoFd >= 0 ? 2 : 1, ms);
}

// Starts `argv` with the environment `env`, its output dropped and `keepFd` (when >= 0) left open; the child
// is killed when this process ends, also when it ends abnormally.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int keepFd) {
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed: " + std::string(std::strerror(errno)));
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        closeInherited(keepFd);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return pid;
}

// Ends a child: SIGTERM, then SIGKILL when it has not ended within the bound.
void stop(pid_t pid) {
    if (pid <= 0) return;
    const ChildEnd end(pid);
    ::kill(pid, SIGTERM);
    end.waitMs(5000);
    if (::waitpid(pid, nullptr, WNOHANG) == pid) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

struct XcbClose {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, XcbClose>;

Connection connect(int display) {
    const std::string name = ":" + std::to_string(display);
    Connection c(xcb_connect(name.c_str(), nullptr));
    if (xcb_connection_has_error(c.get())) throw std::runtime_error("cannot connect to X display " + name);
    return c;
}

xcb_atom_t atom(xcb_connection_t* c, const std::string& name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.c_str()), nullptr),
        &std::free);
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

std::vector<uint32_t> read32(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                               nullptr),
        &std::free);
    if (!r || r->format != 32) return {};
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get()));
    return {v, v + xcb_get_property_value_length(r.get()) / 4};
}

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// A window of the kit's own, never shown, through which the window manager is asked what frame it would draw
// around a new window (_NET_REQUEST_FRAME_EXTENTS, as the GUI layer asks for every new kind of window). The
// manager handles requests in the order the X server passes them on, and its answer is the window's
// _NET_FRAME_EXTENTS. The window goes with the object.
class FrameQuestion {
  public:
    explicit FrameQuestion(xcb_connection_t* x)
        : x_(x),
          probe_(xcb_generate_id(x)),
          request_(atom(x, "_NET_REQUEST_FRAME_EXTENTS")),
          extents_(atom(x, "_NET_FRAME_EXTENTS")) {
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(x, XCB_COPY_FROM_PARENT, probe_, rootOf(x), 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    }
    ~FrameQuestion() {
        xcb_destroy_window(x_, probe_);
        xcb_flush(x_);
    }
    FrameQuestion(const FrameQuestion&) = delete;
    FrameQuestion& operator=(const FrameQuestion&) = delete;

    void ask() const {
        xcb_client_message_event_t ask{};
        ask.response_type = XCB_CLIENT_MESSAGE;
        ask.format = 32;
        ask.window = probe_;
        ask.type = request_;
        xcb_send_event(x_, 0, rootOf(x_),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&ask));
        xcb_flush(x_);
    }
    bool answered() const { return read32(x_, probe_, extents_).size() == 4; }

  private:
    xcb_connection_t* x_;
    xcb_window_t probe_;
    xcb_atom_t request_, extents_;
};

}  // namespace

std::string DesktopSession::screenSize() {
    const char* asked = std::getenv(kScreenEnv);
    int w = 0, h = 0;
    char rest = 0;
    if (asked && std::sscanf(asked, "%dx%d%c", &w, &h, &rest) == 2 && w >= 320 && h >= 240)
        return std::to_string(w) + "x" + std::to_string(h);
    return "1280x1024";
}

DesktopSession& DesktopSession::start() {
    static DesktopSession session;
    return session;
}

DesktopSession::DesktopSession() {
    startServer();
    try {
        startWindowManager();
    } catch (...) {
        stop(server_);
        throw;
    }
    const std::string display = ":" + std::to_string(display_);
    ::setenv("DISPLAY", display.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // No session bus runs beside the test server. Without an address the bus library would start one for the
    // toolkit's accessibility bridge by forking a helper from this process's bus thread; under the address
    // sanitizer that child can hang on a lock another thread held at the fork, and the test with it. An
    // address where no bus can be is refused at once.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus", 0);
}

DesktopSession::~DesktopSession() {
    stop(windowManager_);
    stop(server_);
}

void DesktopSession::startServer() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    // The server writes its display number to the pipe once it accepts connections.
    const int writeEnd = ::fcntl(fds[1], F_DUPFD, 3);  // a duplicate without close-on-exec, for the server
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    try {
        server_ = spawn({"Xvfb", "-displayfd", std::to_string(writeEnd), "-screen", "0", screenSize() + "x24",
                         "-nolisten", "tcp", "-noreset"},
                        env, writeEnd);
    } catch (...) {
        ::close(fds[0]);
        ::close(fds[1]);
        ::close(writeEnd);
        throw;
    }
    ::close(fds[1]);
    ::close(writeEnd);
    std::string number;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kStartBoundMs);
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int left = msLeft(deadline);
        if (left == 0 || ::poll(&p, 1, left) <= 0) break;
        char buf[32];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, std::size_t(n));
        if (number.find('\n') != std::string::npos) break;
    }
    ::close(fds[0]);
    if (number.empty() || number.find('\n') == std::string::npos) {
        stop(server_);
        server_ = -1;
        throw std::runtime_error("Xvfb did not start (is it installed?)");
    }
    display_ = std::stoi(number);
}

void DesktopSession::startWindowManager() {
    Connection c = connect(display_);
    xcb_connection_t* x = c.get();
    const xcb_window_t root = rootOf(x);
    const xcb_atom_t check = atom(x, "_NET_SUPPORTING_WM_CHECK");
    // Told of every change of the root's properties, so the wait below ends when the manager announces
    // itself.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
    env.push_back(":" + std::to_string(display_));
    env.back().insert(0, "DISPLAY=");
    windowManager_ = spawn({"openbox", "--sm-disable"}, env, -1);

    // The manager is up once it answers what frame it would draw around a window of ours. It announces
    // itself (_NET_SUPPORTING_WM_CHECK) early in its start but answers only once started, and tells nothing
    // then: so the question is asked again at short intervals until the answer comes.
    const FrameQuestion question(x);
    const ChildEnd managerEnd(windowManager_);
    const int ended = managerEnd.fd();
    const auto deadline = Clock::now() + std::chrono::milliseconds(kStartBoundMs);
    for (;;) {
        if (question.answered()) return;
        const auto wm = read32(x, root, check);
        if (!wm.empty() && !read32(x, wm[0], check).empty()) question.ask();
        if (::waitpid(windowManager_, nullptr, WNOHANG) == windowManager_) {
            windowManager_ = -1;
            throw std::runtime_error("openbox ended at start (is it installed?)");
        }
        const int left = msLeft(deadline);
        if (left == 0) break;
        // Wait for a change of a watched window's properties or for the manager's end.
        dropEventsOrWait(x, std::min(left, kAskAgainMs), ended);
    }
    stop(windowManager_);
    windowManager_ = -1;
    throw std::runtime_error("openbox did not take over the display in time");
}

std::vector<std::uint32_t> DesktopSession::property32(std::uint32_t window, const std::string& name) const {
    Connection c = connect(display_);
    return read32(c.get(), window, atom(c.get(), name));
}

bool DesktopSession::managed(std::uint32_t window) const {
    constexpr uint32_t kNormalState = 1;  // ICCCM's WM_STATE: the window is shown
    Connection c = connect(display_);
    xcb_connection_t* x = c.get();
    if (read32(x, window, atom(x, "_NET_FRAME_EXTENTS")).size() != 4) return false;
    const auto state = read32(x, window, atom(x, "WM_STATE"));
    if (state.empty() || state[0] != kNormalState) return false;
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
        xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, window), nullptr), &std::free);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

DesktopSession::Rect DesktopSession::windowRect(std::uint32_t window) const {
    Connection c = connect(display_);
    xcb_connection_t* x = c.get();
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
        xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr), &std::free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> at(
        xcb_translate_coordinates_reply(x, xcb_translate_coordinates(x, window, rootOf(x), 0, 0), nullptr),
        &std::free);
    if (!g || !at) return {};
    return {at->dst_x, at->dst_y, g->width, g->height};
}

std::vector<std::string> DesktopSession::atomNames(std::uint32_t window, const std::string& name) const {
    Connection c = connect(display_);
    xcb_connection_t* x = c.get();
    std::vector<std::string> names;
    for (const uint32_t a : read32(x, window, atom(x, name))) {
        std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> r(
            xcb_get_atom_name_reply(x, xcb_get_atom_name(x, a), nullptr), &std::free);
        if (r)
            names.emplace_back(xcb_get_atom_name_name(r.get()),
                               std::size_t(xcb_get_atom_name_name_length(r.get())));
    }
    return names;
}

std::vector<std::uint32_t> DesktopSession::stackingOrder() const {
    Connection c = connect(display_);
    return read32(c.get(), rootOf(c.get()), atom(c.get(), "_NET_CLIENT_LIST_STACKING"));
}

std::uint32_t DesktopSession::inputFocus() const {
    Connection c = connect(display_);
    std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> r(
        xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr), &std::free);
    return r ? r->focus : 0;
}

ManagerPaused::ManagerPaused() : manager_(DesktopSession::start().windowManager_) {
    if (manager_ > 0) ::kill(manager_, SIGSTOP);
}

ManagerPaused::~ManagerPaused() {
    if (manager_ > 0) ::kill(manager_, SIGCONT);
}

bool DesktopSession::managerCaughtUp(int boundMs) const {
    // Once the manager has told the frame it would draw around a window made now, it has handled what came
    // before the question.
    Connection c = connect(display_);
    const FrameQuestion question(c.get());
    question.ask();
    const auto deadline = Clock::now() + std::chrono::milliseconds(boundMs);
    for (;;) {
        if (question.answered()) return true;
        const int left = msLeft(deadline);
        if (left == 0) return false;
        dropEventsOrWait(c.get(), std::min(left, kAskAgainMs));
    }
}

std::uint32_t DesktopSession::activeWindow() const {
    Connection c = connect(display_);
    const auto v = read32(c.get(), rootOf(c.get()), atom(c.get(), "_NET_ACTIVE_WINDOW"));
    return v.empty() ? 0 : v[0];
}

namespace {

// A round trip: the server has handled every request sent before it when it answers. A connection closed
// right after its last request must wait for this: a server that finds the connection gone before it has
// read the request drops it unread.
void roundTrip(xcb_connection_t* c) {
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// A request to the window manager about a client window, sent as a pager or a user's click sends it.
void askWindowManager(int display, std::uint32_t window, const char* message, std::uint32_t first,
                      std::uint32_t second) {
    Connection c = connect(display);
    xcb_connection_t* x = c.get();
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = atom(x, message);
    ev.data.data32[0] = first;
    ev.data.data32[1] = second;
    xcb_send_event(x, 0, rootOf(x), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    roundTrip(x);
}

constexpr uint32_t kFromUser = 2;  // the source indication of a user's action

}  // namespace

void DesktopSession::raiseAsUser(std::uint32_t window) const {
    constexpr uint32_t kNoSibling = 0;  // above every other window (detail Above, 0)
    askWindowManager(display_, window, "_NET_RESTACK_WINDOW", kFromUser, kNoSibling);
}

void DesktopSession::closeAsUser(std::uint32_t window) const {
    askWindowManager(display_, window, "_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, kFromUser);
}

namespace {

// The X server's test extension: its request 2 (FakeInput) makes the server act as if a key had been pressed
// or let go on the keyboard.
xcb_extension_t xtest = {"XTEST", 0};

struct FakeInput {
    uint8_t major = 0, minor = 2;
    uint16_t length = 9;
    // 2 KeyPress, 3 KeyRelease (the keycode), 4 ButtonPress, 5 ButtonRelease (the button), 6 MotionNotify
    // (0: rootX and rootY are on the screen)
    uint8_t type = 0, detail = 0;
    uint16_t pad0 = 0;
    uint32_t time = XCB_CURRENT_TIME, root = XCB_NONE;
    uint8_t pad1[8] = {};
    int16_t rootX = 0, rootY = 0;
    uint8_t pad2[7] = {};
    uint8_t device = 0;
};
static_assert(sizeof(FakeInput) == 36);

// The keycode whose first or second symbol is `keysym` and which of the two it is (1: the second, typed with
// Shift); keycode 0 when the keyboard has none.
std::pair<uint8_t, int> keyOf(xcb_connection_t* c, uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> r(
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)),
                                       nullptr),
        &std::free);
    if (!r) return {0, 0};
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(r.get());
    const int per = r->keysyms_per_keycode;
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < std::min(per, 2); ++i)
            if (syms[k * per + i] == keysym) return {uint8_t(setup->min_keycode + k), i};
    return {0, 0};
}

uint8_t keycodeOf(xcb_connection_t* c, uint32_t keysym) {
    return keyOf(c, keysym).first;
}

// Sends fake input to the server: `type` and `detail` as in FakeInput, a screen position for a motion.
// `delayMs`: the server waits so long before it acts on this one (the test extension's delay).
void fakeInput(xcb_connection_t* c, uint8_t type, uint8_t detail, int x = 0, int y = 0,
               uint32_t delayMs = 0) {
    FakeInput req;
    req.type = type;
    req.time = delayMs;
    req.detail = detail;
    req.rootX = int16_t(x);
    req.rootY = int16_t(y);
    iovec parts[3] = {};  // xcb uses the two before the request
    parts[2].iov_base = &req;
    parts[2].iov_len = sizeof req;
    xcb_protocol_request_t proto = {1, &xtest, 2, 0};
    xcb_send_request(c, 0, parts + 2, &proto);
}

}  // namespace

void DesktopSession::typeAsUser(const std::vector<std::uint32_t>& keysyms) const {
    Connection c = connect(display_);
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c.get(), &xtest);
    if (!ext || !ext->present) throw std::runtime_error("the X server has no test extension");
    std::vector<uint8_t> codes;
    for (uint32_t sym : keysyms) {
        codes.push_back(keycodeOf(c.get(), sym));
        if (!codes.back()) throw std::runtime_error("no key types keysym " + std::to_string(sym));
    }
    for (uint8_t code : codes) fakeInput(c.get(), 2, code);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) fakeInput(c.get(), 3, *it);
    roundTrip(c.get());
}

void DesktopSession::typeInTurnAsUser(const std::vector<std::uint32_t>& keysyms) const {
    typeInTurnAsUser(keysyms, 0);
}

void DesktopSession::typeInTurnAsUser(const std::vector<std::uint32_t>& keysyms, int everyMs) const {
    Connection c = connect(display_);
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c.get(), &xtest);
    if (!ext || !ext->present) throw std::runtime_error("the X server has no test extension");
    constexpr uint32_t kShift = 0xffe1;
    const uint8_t shift = keycodeOf(c.get(), kShift);
    std::vector<std::pair<uint8_t, int>> keys;
    for (uint32_t sym : keysyms) {
        keys.push_back(keyOf(c.get(), sym));
        if (!keys.back().first || (keys.back().second && !shift))
            throw std::runtime_error("no key types keysym " + std::to_string(sym));
    }
    bool first = true;
    for (const auto& [code, level] : keys) {
        const uint32_t delay = first ? 0 : uint32_t(std::max(0, everyMs));
        first = false;
        if (level) fakeInput(c.get(), 2, shift, 0, 0, delay);
        fakeInput(c.get(), 2, code, 0, 0, level ? 0 : delay);
        fakeInput(c.get(), 3, code);
        if (level) fakeInput(c.get(), 3, shift);
    }
    roundTrip(c.get());
}

namespace {

// The root's child at {x, y}, as the X server finds the window for a click there (the topmost mapped one
// whose input shape holds the point); XCB_NONE where only the root shows.
xcb_window_t topLevelAt(xcb_connection_t* c, int x, int y) {
    const xcb_window_t root = rootOf(c);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> r(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, root, root, int16_t(x), int16_t(y)),
                                        nullptr),
        &std::free);
    return r ? r->child : xcb_window_t(XCB_NONE);
}

// The root's child that holds `window`: the window manager's frame around a client window, or the window
// itself when it is not framed; XCB_NONE when there is no such window.
xcb_window_t topLevelOf(xcb_connection_t* c, xcb_window_t window) {
    const xcb_window_t root = rootOf(c);
    for (xcb_window_t w = window; w != XCB_NONE;) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> t(
            xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr), &std::free);
        if (!t) return XCB_NONE;
        if (t->parent == root) return w;
        w = t->parent;
    }
    return XCB_NONE;
}

bool viewable(xcb_connection_t* c, xcb_window_t window) {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> a(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool showsAt(xcb_connection_t* c, xcb_window_t window, int x, int y) {
    const xcb_window_t top = topLevelAt(c, x, y);
    return top != XCB_NONE && top == topLevelOf(c, window) && viewable(c, window);
}

// The X server serves this connection alone while the grab lives: no other client (the window manager, the
// program) changes what is at a point between a look and the input that follows it.
class ServerGrab {
  public:
    explicit ServerGrab(xcb_connection_t* c) : c_(c) { xcb_grab_server(c_); }
    ~ServerGrab() {
        xcb_ungrab_server(c_);
        xcb_flush(c_);
    }
    ServerGrab(const ServerGrab&) = delete;
    ServerGrab& operator=(const ServerGrab&) = delete;

  private:
    xcb_connection_t* c_;
};

std::string hex(uint32_t id) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", id);
    return buf;
}

constexpr int kLookAgainMs = 10;  // how often a window that may change inside its frame is looked at again

// Waits (bounded) until a click at {x, y} reaches `onto`, then sends the input `send` makes while the
// server is held, so that the window there is still the one looked at when the input comes.
void inputOnto(int display, std::uint32_t onto, int x, int y,
               const std::function<void(xcb_connection_t*)>& send) {
    Connection conn = connect(display);
    xcb_connection_t* c = conn.get();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xtest);
    if (!ext || !ext->present) throw std::runtime_error("the X server has no test extension");
    // Told when a top-level window is mapped, unmapped, moved or restacked: the look is taken again then.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, rootOf(c), XCB_CW_EVENT_MASK, &mask);
    const auto deadline = Clock::now() + std::chrono::milliseconds(DesktopSession::kShowsAtBoundMs);
    for (;;) {
        {
            const ServerGrab held(c);
            if (showsAt(c, onto, x, y)) {
                send(c);
                roundTrip(c);
                return;
            }
        }
        const int left = msLeft(deadline);
        if (left == 0) {
            const ServerGrab held(c);
            throw std::runtime_error("at (" + std::to_string(x) + ", " + std::to_string(y) +
                                     ") the X server has the top-level window " + hex(topLevelAt(c, x, y)) +
                                     ", not " + hex(topLevelOf(c, onto)) + " of window " + hex(onto) +
                                     (viewable(c, onto) ? "" : " (not shown)"));
        }
        dropEventsOrWait(c, std::min(left, kLookAgainMs));
    }
}

}  // namespace

bool DesktopSession::showsAt(std::uint32_t window, int x, int y) const {
    Connection c = connect(display_);
    return zytest::showsAt(c.get(), window, x, y);
}

void DesktopSession::clickAsUser(std::uint32_t onto, int x, int y, int button, int clicks) const {
    inputOnto(display_, onto, x, y, [&](xcb_connection_t* c) {
        fakeInput(c, 6, 0, x, y);
        for (int i = 0; i < clicks; ++i) {
            fakeInput(c, 4, uint8_t(button), x, y);
            fakeInput(c, 5, uint8_t(button), x, y);
        }
    });
}

void DesktopSession::moveAsUser(std::uint32_t onto, int x, int y) const {
    inputOnto(display_, onto, x, y, [&](xcb_connection_t* c) { fakeInput(c, 6, 0, x, y); });
}

void DesktopSession::dragAsUser(std::uint32_t onto, int fromX, int fromY, int toX, int toY) const {
    inputOnto(display_, onto, fromX, fromY, [&](xcb_connection_t* c) {
        fakeInput(c, 6, 0, fromX, fromY);
        fakeInput(c, 4, 1, fromX, fromY);
        constexpr int kSteps = 8;  // the pointer passes on its way, as a hand moves it
        for (int i = 1; i <= kSteps; ++i)
            fakeInput(c, 6, 0, fromX + (toX - fromX) * i / kSteps, fromY + (toY - fromY) * i / kSteps);
        fakeInput(c, 5, 1, toX, toY);
    });
}

std::uint32_t DesktopSession::transientFor(std::uint32_t window) const {
    const auto v = property32(window, "WM_TRANSIENT_FOR");
    return v.empty() ? 0 : v[0];
}

struct ClientSizes::Watch {
    Connection c;
    xcb_window_t window = 0;
    ClientSizes::Size size;  // the size last seen
    bool mapped = false;
    std::vector<ClientSizes::Size> seen;
};

ClientSizes::ClientSizes(std::uint32_t window) : watch_(std::make_unique<Watch>()) {
    watch_->c = connect(DesktopSession::start().display());
    watch_->window = window;
    xcb_connection_t* x = watch_->c.get();
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, window, XCB_CW_EVENT_MASK, &mask);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> g(
        xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr), &std::free);
    if (g) watch_->size = {g->width, g->height};
}

ClientSizes::~ClientSizes() = default;

std::vector<ClientSizes::Size> ClientSizes::sinceMapped() {
    xcb_connection_t* x = watch_->c.get();
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));  // every event so far has come
    while (xcb_generic_event_t* e = xcb_poll_for_event(x)) {
        const int type = e->response_type & 0x7f;
        if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* ce = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
            const Size now{ce->width, ce->height};
            if (ce->window == watch_->window && watch_->mapped && !(now == watch_->size))
                watch_->seen.push_back(now);
            if (ce->window == watch_->window) watch_->size = now;
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* me = reinterpret_cast<const xcb_map_notify_event_t*>(e);
            if (me->window == watch_->window && !watch_->mapped) {
                watch_->mapped = true;
                watch_->seen.push_back(watch_->size);
            }
        }
        std::free(e);
    }
    return watch_->seen;
}

}  // namespace zytest
