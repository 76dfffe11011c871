// Every test of this program runs on a desktop of its process's own (Xvfb with openbox), started before the
// GUI thread and ended at exit.
#include <gtest/gtest.h>

#include "support/desktop_session.h"

namespace {

class DesktopEnvironment : public ::testing::Environment {
  public:
    void SetUp() override { zytest::DesktopSession::start(); }
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

}  // namespace
