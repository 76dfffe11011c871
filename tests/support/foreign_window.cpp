/*
 * Puts a window of a second X client on the session's display and waits until the window manager
 * has it. The constructor connects, sets the hints and the class, then maps the window and polls
 * the session for up to ten seconds. The destructor takes the window down over the same
 * connection, which closes afterwards with its owner.
 */
#include "support/foreign_window.h"

#include <xcb/xcb.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "support/desktop_session.h"

namespace zytest {

// Owns the connection from the moment it is made: when the constructor throws, ~ForeignWindow does
// not run, but this member is still destroyed and disconnects.
struct ForeignWindow::Connection {
    xcb_connection_t* c = nullptr;
    ~Connection() {
        if (c) xcb_disconnect(c);
    }
};

ForeignWindow::ForeignWindow(int x, int y, int width, int height, const std::string& title)
    : connection_(std::make_unique<Connection>()) {
    const DesktopSession& session = DesktopSession::start();
    const std::string display = ":" + std::to_string(session.display());
    connection_->c = xcb_connect(display.c_str(), nullptr);
    xcb_connection_t* c = connection_->c;
    // xcb_connect reports failure through the connection's error state, not by a null pointer.
    if (xcb_connection_has_error(c)) throw std::runtime_error("cannot connect to X display " + display);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    id_ = xcb_generate_id(c);
    const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_FOCUS_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, id_, screen->root, std::int16_t(x), std::int16_t(y),
                      std::uint16_t(width), std::uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        std::uint32_t(title.size()), title.data());
    // WM_HINTS: the window takes the keyboard (input true, normal state).
    const std::uint32_t hints[9] = {1u | 2u, 1, 1, 0, 0, 0, 0, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
    // WM_NORMAL_HINTS: placed where asked (USPosition, USSize).
    std::uint32_t size[18] = {};
    size[0] = 1u | 2u;
    size[1] = std::uint32_t(x);
    size[2] = std::uint32_t(y);
    size[3] = std::uint32_t(width);
    size[4] = std::uint32_t(height);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32,
                        18, size);
    // Two strings, instance and class, each closed by a null byte: 12 bytes in all. The nulls are
    // appended singly because a literal would end at its first one.
    const std::string wmClass = std::string("other") + '\0' + "Other" + '\0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        std::uint32_t(wmClass.size()), wmClass.data());
    xcb_map_window(c, id_);
    // Requests wait in xcb's buffer; unflushed, the map might not reach the server and the loop
    // below would time out.
    xcb_flush(c);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!session.managed(id_)) {
        if (std::chrono::steady_clock::now() > deadline)
            throw std::runtime_error("the window manager did not take on the other program's window");
        // Nothing of the program's to handle meanwhile: the X server and the window manager work alone.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ForeignWindow::~ForeignWindow() {
    if (connection_->c && id_) {
        xcb_destroy_window(connection_->c, id_);
        xcb_flush(connection_->c);
    }
}

}  // namespace zytest
