// Typing into the entry fields of a form as a quick typist does, through the X server: the keys typed after
// the key that moves the focus on (Enter, Down, Tab) land in the field the focus moved to, in the order
// typed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <string>
#include <vector>

#include "framed_window.h"
#include "support/desktop_session.h"
#include "tests/app/vault/vault_fixture.h"

namespace {

using xpp::test::GuiDriver;
using zy::vaulttest::OpenBrowser;
using zy::vaulttest::VaultTable;

constexpr std::uint32_t kReturn = 0xff0d, kDown = 0xff54, kTab = 0xff09;

std::vector<std::uint32_t> Keys(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(DesktopFormTyping, KeysTypedAfterTheKeyThatMovesTheFocusLandInTheNextFieldInOrder) {
    const zytest::DesktopSession& desk = zytest::DesktopSession::start();
    GuiDriver::clearMessageBoxes();
    VaultTable t({{"Alpha", "PRG", "first", "? 1"}});
    auto w = OpenBrowser();
    ASSERT_TRUE(GuiDriver::click(*w->AddButton));
    std::shared_ptr<zy::VaultEd> ed;
    ASSERT_TRUE(GuiDriver::pumpUntil([&] { return (ed = w->Editor()) != nullptr; }));
    zytest::framedWindow(*ed);
    ASSERT_TRUE(GuiDriver::pumpUntil([&] {
        return xpp::guiCall([&] { return QGuiApplication::focusWindow() == ed->widget()->windowHandle(); });
    })) << "the snippet editor has the keyboard";

    // Codename, Codetype and Comment follow each other in the form's tab order; each key that moves on is
    // one of the masks' (Enter, Down) or the field's own (Tab).
    const std::uint32_t movers[] = {kReturn, kDown, kTab};
    for (int round = 1; round <= 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (auto f : {ed->Codename, ed->Codetype, ed->Comment}) f->setData(std::string());
        ASSERT_TRUE(GuiDriver::focus(*ed->Codename));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] {
            return xpp::guiCall([&] { return QApplication::focusWidget() == ed->Codename->widget(); });
        }));
        GuiDriver::settle();
        const std::string r = std::to_string(round);
        const std::string name = "nm" + r, type = "t" + r, comment = "cm" + r + "x";
        std::vector<std::uint32_t> keys = Keys(name);
        keys.push_back(movers[round % 3]);
        for (auto k : Keys(type)) keys.push_back(k);
        keys.push_back(movers[(round + 1) % 3]);
        for (auto k : Keys(comment)) keys.push_back(k);
        desk.typeInTurnAsUser(keys);
        GuiDriver::pumpUntil([&] {
            return xpp::rtrim(ed->Codename->editBuffer()) == name &&
                   xpp::rtrim(ed->Codetype->editBuffer()) == type &&
                   xpp::rtrim(ed->Comment->editBuffer()) == comment;
        });
        GuiDriver::settle();
        EXPECT_EQ(xpp::rtrim(ed->Codename->editBuffer()), name);
        EXPECT_EQ(xpp::rtrim(ed->Codetype->editBuffer()), type);
        EXPECT_EQ(xpp::rtrim(ed->Comment->editBuffer()), comment);
    }
    ASSERT_TRUE(GuiDriver::closeWindow(*ed));
    GuiDriver::settle();
    ed.reset();
    w->destroy();
}

}  // namespace
