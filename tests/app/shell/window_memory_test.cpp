// Each window the utility window opens, opened and closed fifty times as a user does (a menu pick, then the
// window's own close): afterwards the process holds what it held after the first rounds, in live forms,
// widgets, threads, open files and heap.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/filetools/copy_wnd.h"
#include "app/filetools/delete_wnd.h"
#include "app/filetools/new_directory.h"
#include "app/shell/error_log_viewer.h"
#include "app/tableeditor/core/window_menu.h"
#include "app/tableeditor/core/xbp_browse_dialog.h"
#include "app/vault/vault_wnd.h"
#include "main_window_fixture.h"
#include "platform/gui/xbp_push_button.h"
#include "support/gui_process_holdings.h"
#include "support/test_kit.h"
#include "tests/app/common/table_fixture.h"
#include "tests/app/common/test_dirs.h"
#include "tests/app/tableeditor/frame/editor_fixture.h"
#include "tests/app/vault/vault_fixture.h"

using xpp::test::GuiDriver;

namespace {

constexpr int kWarmUpRounds = 5;  // fills what is made once (fonts, Qt's caches, the first editor's help)
constexpr int kRounds = 50;
// The heap moves a little with the allocator's per-thread caches; a window kept is tens of kilobytes, fifty
// of them megabytes.
constexpr std::size_t kHeapSlack = 256 * 1024;

// The live forms of class W that are created (shown or not).
template <class W>
std::vector<std::shared_ptr<W>> Created() {
    std::vector<std::shared_ptr<W>> found;
    for (const auto& sibling : zy::VeksDialog::Siblings())
        if (auto w = std::dynamic_pointer_cast<W>(sibling.lock()); w && w->status() == xpp::XBP_STAT_CREATE)
            found.push_back(w);
    return found;
}

int LiveForms() {
    int n = 0;
    for (const auto& sibling : zy::VeksDialog::Siblings()) n += sibling.lock() != nullptr;
    return n;
}

class WindowRounds;
struct Round {
    const char* name;
    void (*run)(WindowRounds& t);
    friend void PrintTo(const Round& r, std::ostream* out) { *out << r.name; }
};

class WindowRounds : public ::testing::TestWithParam<Round> {
  protected:
    void SetUp() override {
        zytest::makeTable(tableFile, {{"NAME", "C", 10, 0}}, {{xpp::Value("ONE")}, {xpp::Value("TWO")}});
    }
    void TearDown() override { left.closeLeft(); }

    // Opens the form of class W by the menu item `path`, waits until it is created with the focus given,
    // closes it with `close` and waits until it is gone and its thread is done with its end.
    template <class W>
    void OpenAndClose(const std::string& path, const std::function<bool(W&)>& close) {
        ASSERT_TRUE(GuiDriver::pickMenu(*utility.main, path));
        std::shared_ptr<W> w;
        ASSERT_TRUE(GuiDriver::pumpUntil([&] {
            const auto created = Created<W>();
            return created.size() == 1 && (w = created[0])->isVisible();
        })) << path;
        GuiDriver::settle();
        ASSERT_TRUE(close(*w)) << path;
        ASSERT_TRUE(xpp::test::waitEnded(*w)) << path;
    }

  public:
    static void Vault(WindowRounds& t) {
        t.OpenAndClose<zy::Vault_wnd>("~Vault/~Vault",
                                      [](zy::Vault_wnd& w) { return GuiDriver::click(*w.CloseButton); });
    }
    static void CopyFiles(WindowRounds& t) {
        t.OpenAndClose<zy::Copy_WND>("~File/~Copy Files",
                                     [](zy::Copy_WND& w) { return GuiDriver::closeWindow(w); });
    }
    static void EraseFiles(WindowRounds& t) {
        t.OpenAndClose<zy::Delete_WND>("~File/~Erase Files",
                                       [](zy::Delete_WND& w) { return GuiDriver::closeWindow(w); });
    }
    static void ErrorLogs(WindowRounds& t) {
        t.OpenAndClose<zy::Error_log>("~File/Error Logs",
                                      [](zy::Error_log& w) { return GuiDriver::closeWindow(w); });
    }
    static void MakeDirectory(WindowRounds& t) {
        t.OpenAndClose<zy::NewDirectory>("~File/~Make Directory",
                                         [](zy::NewDirectory& w) { return GuiDriver::closeWindow(w); });
    }
    // Data > Kestrix, File > Open of one table (its engine dialog answered "Open"), then File > Exit.
    static void Kestrix(WindowRounds& t) {
        const auto before = zytest::EditorWindows();
        ASSERT_TRUE(GuiDriver::pickMenu(*t.utility.main, "~Data/~Kestrix"));
        std::shared_ptr<zy::XbpMainDialog> editor;
        ASSERT_TRUE(GuiDriver::pumpUntil([&] {
            for (const auto& w : zytest::EditorWindows())
                if (std::find(before.begin(), before.end(), w) == before.end() && w->isVisible()) editor = w;
            return editor != nullptr;
        }));
        ASSERT_TRUE(zytest::RunInOwner(editor, [] {}));  // its loop takes events
        GuiDriver::answerNextFileDialog({t.tableFile});
        ASSERT_TRUE(GuiDriver::pickMenu(*editor, "~File/~Open"));
        std::shared_ptr<xpp::XbpDialog> engine;
        ASSERT_TRUE(
            GuiDriver::pumpUntil([&] { return (engine = GuiDriver::dialogTitled(t.tableFile)) != nullptr; }));
        auto open = xpp::test::controlNamed<xpp::XbpPushButton>(engine->drawingArea(), "Open");
        ASSERT_TRUE(open);
        ASSERT_TRUE(GuiDriver::click(*open));
        ASSERT_TRUE(GuiDriver::pumpUntil([&] {
            int tables = 0;
            zytest::RunInOwner(editor, [&] {
                if (auto m = zy::WinMenu())
                    for (const auto& w : m->windowStack())
                        tables += std::dynamic_pointer_cast<zy::XbpBrowseDialog>(w) != nullptr;
            });
            return tables == 1;
        }));
        ASSERT_TRUE(GuiDriver::pickMenu(*editor, "~File/~Exit"));
        ASSERT_TRUE(GuiDriver::pumpUntil([] { return zytest::EditorWindows().empty(); }));
    }

  protected:
    zytest::TempDir home, data;
    zytest::HomeScope homeScope{home.path().string()};
    std::string tableFile = data.file("PEOPLE.DBF");
    zy::vaulttest::VaultTable vault{{{"printf", "C", "formatted output", "printf(\"%d\", n);"}}};
    zy::shelltest::MainWindow utility{data.path().string()};
    xpp::test::WindowsLeftOpen left;
};

TEST_P(WindowRounds, FiftyOpenedAndClosedLeaveWhatTheProcessHoldsAsItWas) {
    const Round& round = GetParam();
    for (int i = 0; i < kWarmUpRounds; ++i) {
        ASSERT_NO_FATAL_FAILURE(round.run(*this)) << "warm-up round " << i + 1;
    }
    GuiDriver::settle();
    const int forms = LiveForms();
    const xpp::test::ProcessHoldings base = xpp::test::processHoldings();
    for (int i = 0; i < kRounds; ++i) {
        ASSERT_NO_FATAL_FAILURE(round.run(*this)) << "round " << i + 1;
    }
    // What goes with a window's end (its widgets, an editor's thread) may take a moment after it closed.
    xpp::test::ProcessHoldings now;
    const bool flat = GuiDriver::pumpUntil([&] {
        now = xpp::test::processHoldings();
        return LiveForms() <= forms && now.widgets <= base.widgets && now.threads <= base.threads &&
               now.openFiles <= base.openFiles && now.heapBytes <= base.heapBytes + kHeapSlack;
    });
    EXPECT_TRUE(flat) << round.name << " after " << kRounds << " rounds: forms " << LiveForms() - forms
                      << ", " << now.since(base);
}

INSTANTIATE_TEST_SUITE_P(UtilityWindow, WindowRounds,
                         ::testing::Values(Round{"Vault", &WindowRounds::Vault},
                                           Round{"CopyFiles", &WindowRounds::CopyFiles},
                                           Round{"EraseFiles", &WindowRounds::EraseFiles},
                                           Round{"ErrorLogs", &WindowRounds::ErrorLogs},
                                           Round{"MakeDirectory", &WindowRounds::MakeDirectory},
                                           Round{"Kestrix", &WindowRounds::Kestrix}),
                         [](const ::testing::TestParamInfo<Round>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
