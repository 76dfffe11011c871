/*
 * Adds or changes one index definition of a dictionary file, using the real table as the ground
 * for testing its expressions. InsertIndex finds the marked file and, for an edit, the Indexes
 * record behind the marked entry, opens the table in a work area of its own and runs the modal
 * dialog over it. The dialog fills its controls from that record, and saving checks everything
 * before it writes to Indexes and updates the files window's list. The dictionary areas are
 * reached through InDictArea, while the opened table is the current area the rest of the time.
 */
#include "app/tableeditor/dictionary/index_def_dialog.h"

#include <optional>
#include <utility>
#include <vector>

#include "app/common/expression_test.h"
#include "app/common/message_boxes.h"
#include "app/common/net_use.h"
#include "app/common/record_lock.h"
#include "app/forms/modal_dialog.h"
#include "app/tableeditor/dictionary/dictionary_areas.h"
#include "app/tableeditor/dictionary/dictionary_files.h"
#include "app/tableeditor/dictionary/dictionary_tables.h"
#include "app/tableeditor/dictionary/scan_read_table.h"
#include "platform/dbe/dbe.h"
#include "platform/dbe/order_functions.h"
#include "platform/value/text.h"

namespace zy::dict {

namespace {

using namespace xpp;

// Reads from whichever work area is current and keeps the field's padding, which the ID+FILE_NAME
// seek keys need; callers trim where they want the bare text.
std::string Text(const char* field) {
    const Value v = fieldGet(field);
    return v.strOrEmpty();
}

// Only the first marked entry counts; no list and no mark give the same empty answer.
std::optional<std::string> MarkedText(const std::shared_ptr<XbpListBox>& list) {
    if (!list) return std::nullopt;
    const std::vector<int> marked = list->getData();
    if (marked.empty()) return std::nullopt;
    return list->getItem(marked[0]);
}

// The dictionary's places: the key and the options take the room of the editor's progress bar.
constexpr tools::IndexFormPlaces kDefinitionPlaces{.keyGroup = {246, 222},
                                                   .keyGroupSize = {322, 168},
                                                   .keySize = {298, 134},
                                                   .optionsGroup = {246, 52},
                                                   .optionsSize = {322, 164},
                                                   .forRow = 106,
                                                   .flagsRow = 62,
                                                   .tagRow = 18,
                                                   .progress = false,
                                                   .descendingFirst = false};

// `path` without its folder (applying joins the index file to the target folder).
std::string BareName(const std::string& path) {
    // Both separators count, whichever comes last: "DATA/OLD\CUST.NTX" gives "CUST.NTX", and a
    // name without either comes back unchanged.
    const std::size_t sep = path.find_last_of("/\\");
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

// The Indexes record of the marked file whose TAG_NAME or INDEX_NAME begins with `entry`; 0 when none.
std::uint32_t FindDefinition(const std::string& entry) {
    const std::string id = CurrentDictId();
    std::string file;
    InDictArea("Files", [&] { file = Text("FILE_NAME"); });
    std::uint32_t found = 0;
    InDictArea("Indexes", [&] {
        // The key joins padded values: an ID of 10 characters and a file name of 12 make a
        // 22-character key. It takes the file from the current Files row, so that row must be the
        // marked file's.
        if (!dbSeek(Value(id + file))) return;
        // Rows with the same key stand together in the order, so the walk ends at the first row of
        // another dictionary or file. Both names are tried because a list entry shows the index
        // file when the definition has no tag.
        for (; !eof() && rtrim(Text("ID")) == rtrim(id) && rtrim(Text("FILE_NAME")) == rtrim(file); dbSkip())
            if (BeginsWith(Text("TAG_NAME"), entry) || BeginsWith(Text("INDEX_NAME"), entry)) {
                found = recNo();
                return;
            }
    });
    return found;
}

// The table the dialog opened, closed when the dialog is over whatever way it ends; the work area current
// before is current again.
class OpenedTable {
  public:
    // Takes over the area that is current at this moment, so it must be built right after the
    // table is opened, before anything selects another area.
    explicit OpenedTable(int before) : before_(before), area_(select()) {}
    ~OpenedTable() {
        // dbCloseArea acts on the current area, so the table's own area is selected first;
        // otherwise whatever area the dialog left current would be closed instead.
        dbSelectArea(area_);
        dbCloseArea();
        dbSelectArea(before_);
    }
    // A copy would close the same area a second time.
    OpenedTable(const OpenedTable&) = delete;
    OpenedTable& operator=(const OpenedTable&) = delete;

  private:
    int before_, area_;
};

}  // namespace

IndexDefDialog::IndexDefDialog(std::shared_ptr<DictFilesDialog> parent, bool add, std::string file,
                               std::uint32_t record, std::string engine)
    : IndexForm(kDefinitionPlaces, add ? "Create" : "Save", std::move(engine)),
      files(std::move(parent)),
      lAdd(add),
      cFile(std::move(file)),
      editRecord(record) {}

void IndexDefDialog::createLayout() {
    IndexForm::createLayout();
    if (!lAdd) {
        InDictArea("Indexes", [&] {
            dbGoto(editRecord);
            oTagName->setData(alltrim(Text("TAG_NAME")));
            oIndexKey->setData(alltrim(Text("INDEX_KEY")));
            // A value that is not logical leaves the box unchecked instead of being read as one.
            oDescend->setData(fieldGet("DESCEND").isLogical() && fieldGet("DESCEND").log());
            oUnique->setData(fieldGet("UNIQUE").isLogical() && fieldGet("UNIQUE").log());
            oForCond->setData(alltrim(Text("FOR_COND")));
        });
    }
    // Run once by hand, so that the save button already fits the loaded values when the window
    // appears.
    afterEachEvent();
}

bool IndexDefDialog::AddEditIndex() {
    // The proposed name swaps the last four characters, taken as the extension, for the index
    // extension of the current table: "cust.dbf" becomes "CUST" plus that extension. A name of
    // four characters or fewer leaves only the extension.
    const std::string table = alltrim(cFile);
    std::string cNewFile =
        upper(table.size() > 4 ? table.substr(0, table.size() - 4) : std::string()) + ordBagExt();
    // No index file named: nothing can be stored, and the dialog stays for another try.
    if (!askNtxFile(cNewFile)) return false;
    if (contains("NTX", cEngine)) cNewFile = BareName(cNewFile);
    if (!entriesValid()) return false;
    const std::string key = oIndexKey->getData();
    const std::string forText = oForCond->getData();

    // Tags are stored in upper case. An empty one is accepted; the list then shows the index file
    // name.
    const std::string tag = upper(alltrim(oTagName->getData()));
    // What the Indexes fields cannot hold whole is refused: cut, it would name another file or order. An
    // edited definition keeps its stored index file.
    if (const std::string fault = IndexRowFault(lAdd ? cNewFile : std::string(), tag, key, forText);
        !fault.empty()) {
        Errm("Couldn't save the index definition: " + fault);
        return false;
    }
    const auto list = files->indexList();
    const std::string id = CurrentDictId();
    InDictArea("Indexes", [&] {
        if (lAdd) {
            std::string file;
            // Kept with its padding, as the row's key must equal the one FindDefinition seeks.
            // AddRec below relies on Indexes being the current area again after this nested call.
            InDictArea("Files", [&] { file = Text("FILE_NAME"); });
            if (!AddRec()) return;
            fieldPut("ID", Value(id));
            fieldPut("FILE_NAME", Value(file));
            fieldPut("INDEX_NAME", Value(cNewFile));
        } else {
            dbGoto(editRecord);
            if (!RecLock()) return;
        }
        // Reached only with the record appended or locked; the field writes below all belong
        // between this and commitUnlock.
        xpp::HeldLocks held;
        fieldPut("TAG_NAME", Value(tag));
        fieldPut("INDEX_KEY", Value(key));
        fieldPut("DESCEND", Value(oDescend->getData()));
        fieldPut("UNIQUE", Value(oUnique->getData()));
        fieldPut("FOR_COND", Value(forText));
        held.commitUnlock();
        if (!list) return;
        // Read back from the record, not from cNewFile, because an edit keeps its stored
        // INDEX_NAME: with no tag and "CUST.NTX" stored, the entry is "CUST.NTX". The record must
        // therefore still be current here.
        const std::string entry = tag.empty() ? Text("INDEX_NAME") : tag;
        if (lAdd) {
            list->addItem(entry);
        } else if (const std::vector<int> marked = list->getData(); !marked.empty()) {
            // The definition being edited was found from the marked entry, so that same entry is
            // the one to rename.
            list->setItem(marked[0], entry);
        }
    });
    return true;
}

void InsertIndex(DictFilesDialog& files, bool lAdd) {
    const auto cFile = MarkedText(files.fileList());
    if (!cFile || blank(*cFile)) return;
    std::uint32_t record = 0;
    if (!lAdd) {
        const auto entry = MarkedText(files.indexList());
        if (!entry) return;
        record = FindDefinition(*entry);
        // Record numbers start at 1, so 0 can stand for a definition that was not found.
        if (record == 0) return;
    }
    // Noted before NetUse, which may change the current area. The failure branch restores it
    // itself, since OpenedTable exists only once the table is open.
    const int before = select();
    if (!NetUse(DictDiskPath(DictionaryText("DIRECTORY"), alltrim(*cFile)), Value(false), Value(), Value(),
                DictionaryText("DBE"))) {
        dbSelectArea(before);
        return;
    }
    const OpenedTable table(before);
    // Asked of the opened table while its area is still current, rather than taken from the DBE
    // field.
    const Value engine = dbInfo(7);

    RunModal<IndexDefDialog>(nullptr, files.self<DictFilesDialog>(), lAdd, *cFile, record,
                             engine.strOrEmpty());
}

}  // namespace zy::dict
