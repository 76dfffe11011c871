/*
 * Shows and saves a compiler version's name and directory, with fixed instructions below them.
 * create names the area, has the base build the controls, loads the record and then puts the
 * instructions in; after that the close and Save handlers decide how the window ends. Both end it
 * through CloseToOwner, and neither closes the VER area.
 */
#include "app/project/catalogue/version_wnd.h"

#include "app/common/focus_owner.h"
#include "app/forms/caption_collection.h"
#include "app/project/catalogue/project_row.h"
#include "platform/gui/app_focus.h"
#include "platform/gui/typed_callback.h"

namespace zy {

namespace {

// The instructions, every line followed by CR LF.
std::string Instructions() {
    // One element is one line of the text. Long ones are split into adjacent literals, which the
    // compiler joins, so the blank at the end of a piece and the comma after the last piece both
    // matter: without that comma two lines would run together.
    static const char* const kLines[] = {
        "Instuctions on using multiple version. PLEASE READ CAREFULLY! PAY ATTENTION TO STEP 4",
        "1) Version works by renaming the root directory of the compiler.",
        "   example: If your current version is in d:\\Alaska and is 1.6 install other versions in other "
        "root "
        "directies like",
        "   d:\\alaska1.5, d:\\alaska1.7, etc",
        "   Note: all versions must be on the same drive!",
        "",
        "2) Copy the runtimes for the version of the compiler that the IDE is compiled to, into the IDE "
        "directory. The included IDE.EXE is compiled in 1.7",
        "",
        "3) Be sure that the compiler path in the settings is pointed to the current version you are using.",
        "   ie if current root id d:\\Alaska, then d:\\Alaska\\Xppw32\\bin\\xpp.exe.",
        "   This will define your base directory",
        "",
        "4) Rename your base directory to a version name ie rename d:\\alaska d:\\alaska1.6. You are now "
        "ready to "
        "define your versions. Note: DO NOT install future versions to your base directory ie D:/Alaska but "
        "to a "
        "version directory ie D:/Alaska1.X ",
        "",
        "5) Enter the name of the version (will show on menu) and the full path to that version above. Do "
        "this "
        "for all your versions. Then select the version you want to work with currently. This will put a "
        "check "
        "in the menu next to the selected version",
        "",
        "6) The IDE will generate two BAT files (GOBACK.BAT and SETDEF.BAT) in each version root directory. "
        "It is "
        "not recomended that you rename or use the BAT files directly. This will cause the IDE it be out of "
        "sync. "
        "If this should happen just switch versions a couple of times in the IDE and things ought to resync. "
        "Also "
        "you can edit the GOBACK.BAT/SETDEF.BAT file to point to the correct directory if needed.",
        "",
        "Warning This should not be used if you are sharing the compiler over a lan. It could get very "
        "confusing "
        "for other people.",
    };
    std::string text;
    // An empty element adds just CR LF, which shows as a blank line between the steps.
    for (const char* line : kLines) text += std::string(line) + "\r\n";
    return text;
}

}  // namespace

void Version_Wnd::createLayout() {
    Version_Wnd_Layout::createLayout();
    xpp::on(*this, &xpp::XbpDialog::close, [](Version_Wnd& w) {
        // Runs before CloseToOwner, while the window is still there to be passed to the opener's
        // function.
        if (w.Opened.discarded) w.Opened.discarded(w);
        CloseToOwner(w);
    });
    xpp::on(*Save_Button, &xpp::XbpPushButton::activate, [](Version_Wnd& w) {
        const bool done = SaveWindowRecord(w);
        // A refused save with an opener keeps the window open; without one the window closes and
        // saved is not run. After a done save, saved runs if it is set, then the window closes.
        if (!done && w.Opened.byOpener) return;
        if (done && w.Opened.saved) w.Opened.saved(w);
        CloseToOwner(w);
    });
}

void Version_Wnd::create() {
    // The area must be named before setData, which loads the controls from it.
    DbArea = VER;
    Version_Wnd_Layout::create();
    aCaptionObjs = GetCaptionObj(*drawingArea());
    Translate();
    setData();
    // Intruct has no data link, so setData does not fill it; its text is written here, once the
    // base create has made the control.
    Intruct->setData(Instructions());
    show();
    xpp::setAppFocus(std::dynamic_pointer_cast<xpp::XbpWindow>(selfRef()));
}

}  // namespace zy
