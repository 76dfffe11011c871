// The test kit: what every window and table test of the program uses, one of each.
//
// How a test is written with it (tests/app/filetools/copy_wnd_test.cpp is the example):
// - Files: a fresh `zytest::TempDir` per test (removed with the scope); `zytest::copyFixture` for the shared
//   fixtures; `zytest::readBytes` / `writeBytes` for a file's bytes; `zytest::padded(text, width)` for a
//   text as a fixed-width field holds it (padded.h).
// - A window: `xpp::test::Opened<Copy_WND> w;` makes, creates and (at the scope's end) destroys it; a window
//   the program opens is reached through its key or menu, as the user does: `openByKey(browse,
//   xpp::keyAlt('L'), "Locate Records")`, `openByMenu(main, "~Data/~Kestrix", title)`; both wait for the
//   dialog by its title.
// - A control: by its member (`w->SourceDir`) where the window has one, else `controlNamed<XbpPushButton>(
//   d->drawingArea(), "OK")` by its name or caption; never by counting children.
// - Driving: `typeInto(field, text)` types over what a field holds and stays; `enterInto(field, text)` also
//   leaves it with Tab; `GuiDriver::click`, `pressKey`, `pickMenu`, `markListItems`, `answerNextMessageBox`
//   act on the real widgets as the user would.
// - Reading: `listItems(list)` is what a list or combo box shows (list_items.h).
// - Waiting: `GuiDriver::pumpUntil(condition)` handles this thread's events until it holds (bounded; never a
//   sleep); `waitGone(weakRef)` until a window is gone; `waitEnded(window)` until it is gone and the thread
//   that owns it is done with its end (a modal dialog gives the focus back after its window went: act on
//   another window only then). `openByKey`/`openByMenu` take the dialog the action opened, never one of that
//   title still ending. After a focus move, wait for the state the check needs (the program's focus
//   published), not for the move. Keys typed through the X server on a desktop (`DesktopSession`) have
//   arrived once a `KeyArrivals` made before them counts them (gui_key_arrivals.h).
// - A fixture's TearDown closes what a failed case left open: `WindowsLeftOpen` (a member, made with the
//   fixture) closes every window shown since, as the user would (`closeLeft`), before the fixture ends the
//   threads that own them. Time-bound behaviour runs on a `ManualClockScope`
//   (manual_clock.h): the test moves the clock and counts passes and waits, it never measures wall time.
// - Tables: `zytest::readQuietly(alias, recno, read)` reads a record without telling the program;
//   `zytest::gotoQuietly(recno)` moves as a browse does; `zytest::LockHolder` holds a lock from another
//   thread; a second process runs a `ZY_CHILD_SCENARIO` through `zytest::runChild`, or holds a lock until
//   released as a `zytest::ChildHolding` (every wait for a child has a time limit); the scenario reads the
//   settings the test gave it with `zytest::envText(name)`.
// - A refused write as root: the test body runs as the user nobody in a child (`ZY_CHILD_CHECK` and
//   `runChildAsNobody`), so a folder of mode 0555 refuses it whoever runs the tests.
// - Errors: `zytest::CountedBreaks` installs, for its scope, the handler of a user who cancels every error
// box
//   (each error counted in `errors`, then a break); `countingBreak(errors)` is that handler as a block, e.g.
//   for `xpp::setDefaultErrorBlock` when the errors come from the editor's thread. `raisedError(fn)` is the
//   error that `fn` broke off with.
// - Another desktop's language: `zytest::DesktopLocale de("de_DE.UTF-8")` puts the process's C locale
//   (numbers with a comma) in force for its scope; check `writesComma()` first. Set it once the windows are
//   up.
// - Screenshots: `expectScreenshotShows(window, "name.png")` saves one for review and checks it is not blank
//   and shows every control.
#pragma once

#include "support/child_process.h"
#include "support/counted_breaks.h"
#include "support/desktop_locale.h"
#include "support/file_bytes.h"
#include "support/fixture_files.h"
#include "support/gui_driver.h"
#include "support/gui_kit.h"
#include "support/gui_windows_left.h"
#include "support/list_items.h"
#include "support/lock_holder.h"
#include "support/padded.h"
#include "support/quiet_read.h"
#include "support/raised_error.h"
#include "support/temp_dir.h"
