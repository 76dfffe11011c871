/*
 * Marks and deletes a catalogue record through one routine, which both entry points call with
 * their own key field.
 */
#include "app/project/catalogue/zap_rec.h"

#include <string_view>

#include "app/project/catalogue/catalogue_damage.h"
#include "platform/dbe/dbe.h"
#include "platform/gui/msg_box.h"

namespace zy {

namespace {

void Tombstone(std::string_view keyField) {
    if (!CatalogueWritable({xpp::alias()})) return;
    if (!xpp::dbRLock()) {
        xpp::msgBox("Lock ERROR- Could not zap record!");
        return;
    }
    // The mark and the deletion both need the record lock, so they come before dbUnlock.
    xpp::fieldPut(keyField, xpp::Value(kTombstoneID));
    xpp::dbDelete();
    xpp::dbUnlock();
    xpp::dbCommitAll();
}

}  // namespace

void ZapCurrRec() {
    Tombstone("ID");
}

void ZapCurrVerRec() {
    Tombstone("VERNAME");
}

}  // namespace zy
