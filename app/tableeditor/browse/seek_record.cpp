// "Seek Record": looks the typed text up in the controlling order of the focused table; a find beeps and
// stays, a miss goes back to the record that was current at the press.
#include "app/common/filter_guard.h"
#include "app/common/message_boxes.h"
#include "app/common/table_text.h"
#include "app/forms/modal_dialog.h"
#include "app/tableeditor/browse/editor_commands.h"
#include "app/tableeditor/browse/seek_record_layout.h"
#include "app/tableeditor/core/focus_browse.h"
#include "app/tableeditor/core/search_progress.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/gui/typed_callback.h"
#include "platform/gui/xbp_sle.h"
#include "platform/macro/compile.h"
#include "platform/sys/tone.h"

namespace zy {

namespace {

using namespace xpp;

class SeekRecordDialog : public SeekRecord_Layout {
  protected:
    void createLayout() override;

  private:
    void Seek();
};

void SeekRecordDialog::createLayout() {
    SeekRecord_Layout::createLayout();
    on(SeekButton, &XbpPushButton::activate, &SeekRecordDialog::Seek);
    on(CloseButton, &XbpPushButton::activate, QuitDialog);
    firstFocus = SeekText;
    focusBack = FocusBrowse();
}

void SeekRecordDialog::Seek() {
    if (ordNumber() == 0) {
        // Nothing to seek in: said here, the dialog stays open.
        Errm("No order open: Seek needs a controlling order");
        return;
    }
    std::string cSeek = SeekText->getData();
    if (!TypedTextsToTable({{"Seek", &cSeek}})) return;
    if (const char type = ControllingKeyType(); !cSeek.empty() && type != 'C' && type != ' ') {
        // The typed text is sought as text; a key of another type would refuse it with a run-time error.
        Errm("Seek looks up text: the key of order " + ordName() + " is not text");
        return;
    }
    const std::uint32_t nRecord = recNo();
    // A filter that fails on the record found is removed with a message, and the pointer goes back; so it
    // does when the user stops the search.
    bool sought = false;
    FilterGuarded({}, [&] {
        sought = SearchRun([&cSeek] { dbSeek(Value(cSeek)); });
        return Value();
    });
    if (sought && found())
        tone(100, 3);
    else
        dbGoto(nRecord);
    RefreshFocusBrowse();
}

}  // namespace

void SeekRecord() {
    RunModal<SeekRecordDialog>(nullptr);
}

}  // namespace zy
