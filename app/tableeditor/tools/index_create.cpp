// "Create Index" in the index manager: the creation of the order the form describes.
#include "app/tableeditor/tools/index_create.h"

#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/common/own_index_file.h"
#include "app/common/table_text.h"
#include "app/tableeditor/core/editor_state.h"
#include "app/tableeditor/core/moment_watch.h"
#include "app/tableeditor/core/stop_request.h"
#include "app/tableeditor/tools/index_manager.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/scan_watch.h"
#include "platform/macro/compile.h"
#include "platform/sys/error.h"
#include "platform/value/counting_block.h"
#include "platform/value/text.h"

namespace zy::tools {

using namespace xpp;

namespace {

// The table editor's places: its build bar stands between the options and the buttons.
constexpr IndexFormPlaces kCreateIndexPlaces{.keyGroup = {246, 262},
                                             .keyGroupSize = {322, 128},
                                             .keySize = {298, 94},
                                             .optionsGroup = {246, 122},
                                             .optionsSize = {322, 134},
                                             .forRow = 84,
                                             .flagsRow = 48,
                                             .tagRow = 12,
                                             .progress = true,
                                             .descendingFirst = true};

}  // namespace

std::string DefaultIndexName(const std::string& cFile) {
    return OwnIndexFile(cFile, ordBagExt());
}

Value CountingKeyBlock(const std::string& keyText, const std::shared_ptr<ProgressBar>& bar) {
    return countingBlock(compile(keyText), [bar, counter = std::make_shared<ScanCounter>()] {
        bar->increment();
        counter->passed();
    });
}

CreateIndexDialog::CreateIndexDialog(IndexManager& m)
    : IndexForm(kCreateIndexPlaces, "Create", m.cEngine), manager(m.self<IndexManager>()) {}

bool CreateIndexDialog::IndexCreate() {
    const auto s = editorState();
    std::string cIndexName = DefaultIndexName(s ? s->cFile : std::string());
    if (!askNtxFile(cIndexName)) return false;
    if (!entriesValid()) return false;
    // The texts go to the index file as the table holds its text, so that their literals match its bytes.
    std::string key = oIndexKey->getData();
    std::string forText = oForCond->getData();
    if (!TypedTextsToTable({{"Key", &key}, {"For", &forText}})) return false;

    oCreate->minimum(Value(1));
    oCreate->maximum(Value(double(lastRec())));
    oCreate->current(Value(1));
    oCreate->show();
    const std::uint32_t recno = recNo();
    std::string failure;
    bool stopped = false;
    try {
        // A key or FOR that fails on a record stops the build before any file is written, and so does the
        // user (Esc, the close box or "Cancel" past a moment): the keys are made before the file is touched.
        MomentWatch watch(
            {}, [stop = StopControls{self<CreateIndexDialog>(), oPBCancel}] { return stop.asked(); });
        failure = RunTypedTexts({{"Key", key, TextUse::Key}, {"For", forText, TextUse::Condition}}, [&] {
            const Value block = CountingKeyBlock(key, oCreate);
            ordCondSet(forText, oDescend->getData());
            ordCreate(cIndexName, oTagName->getData(), key, block, oUnique->getData());
        });
    } catch (const ScanStopped&) {
        stopped = true;
    } catch (const BreakException&) {
        // The error handler has told the user; nothing is added to the manager.
        oCreate->hide();
        return false;
    }
    oCreate->hide();
    if (stopped) {
        dbGoto(recno);  // the keys were made on the records up to where the user stopped
        Errm("Stopped: the index was not created", "Create Index");
        return false;
    }
    if (!failure.empty()) {
        Errm(failure);
        return false;
    }
    if (const auto m = manager.lock()) {
        m->oOrdList->addItem(OrderRowText(ordNumber()));
        MarkOrderRow(*m, m->oOrdList->numItems());
        EnableOrderButtons(*m);
    }
    return true;
}

void CreateIndex(IndexManager& m) {
    RunModal<CreateIndexDialog>(nullptr, m);
}

}  // namespace zy::tools
