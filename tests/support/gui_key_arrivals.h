// Counts the key presses the window system hands the program from its making on, so that a test that typed
// keys through the X server can wait until they have arrived (and what the program did with them can be
// told apart from keys still on their way).
#pragma once

#include <atomic>
#include <memory>

class QObject;

namespace xpp::test {

class KeyArrivals {
  public:
    KeyArrivals();
    ~KeyArrivals();
    KeyArrivals(const KeyArrivals&) = delete;
    KeyArrivals& operator=(const KeyArrivals&) = delete;

    // The key presses that reached a window of the program so far.
    int count() const { return count_->load(); }

  private:
    std::shared_ptr<std::atomic<int>> count_ = std::make_shared<std::atomic<int>>(0);
    QObject* filter_ = nullptr;  // owned by the application object, deleted by the destructor (GUI thread)
};

}  // namespace xpp::test
