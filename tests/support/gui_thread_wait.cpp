// GuiDriver::waitForThread: an event posted to the thread, run there after everything queued before it.
#include <atomic>
#include <memory>
#include <string>

#include "platform/sys/events.h"
#include "support/gui_driver.h"

namespace xpp::test {

namespace {

class Probe : public EventTarget {
  public:
    explicit Probe(int owner) : owner_(owner) {}
    std::string className() const override { return "Probe"; }
    void handleEvent(int, const Value&, const Value&) override { ran = true; }
    int ownerThread() const override { return owner_; }

    std::atomic<bool> ran = false;

  private:
    int owner_;
};

}  // namespace

bool GuiDriver::waitForThread(int thread) {
    auto probe = std::make_shared<Probe>(thread);
    if (!postAppEvent(EVENT_USER, {}, {}, probe)) return false;
    return pumpUntil([&] { return probe->ran.load(); });
}

}  // namespace xpp::test
