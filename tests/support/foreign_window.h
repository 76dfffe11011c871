// A window of another program on the test desktop: a top-level X window made over a connection of its own,
// which the window manager frames and activates as any program's window, and which the program under test
// knows nothing of. It takes the keyboard when clicked; it draws nothing and reads none of its events. Gone
// with the object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zytest {

class ForeignWindow {
  public:
    // Makes and shows the window at {x, y} (the screen's pixels) of the size given, titled `title`, on the
    // display of the desktop session, and waits (bounded) until the window manager has taken it on. Throws
    // std::runtime_error when the window cannot be made or is not taken on in time.
    ForeignWindow(int x, int y, int width, int height, const std::string& title);
    ~ForeignWindow();
    ForeignWindow(const ForeignWindow&) = delete;
    ForeignWindow& operator=(const ForeignWindow&) = delete;

    // The X window.
    std::uint32_t id() const { return id_; }

  private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    std::uint32_t id_ = 0;
};

}  // namespace zytest
