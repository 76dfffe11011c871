// Tombstones: a catalogue record is removed by writing "XXXXXXXXXX" into its key field and deleting it.
#pragma once

namespace zy {

// The mark a tombstoned record's key field holds.
inline constexpr const char* kTombstoneID = "XXXXXXXXXX";

// Tombstones the current record of the current area through its field ID: one lock attempt; locked, the
// mark is written, the record deleted, the area's locks released and every area of the thread committed.
// Refused: the message "Lock ERROR- Could not zap record!" and the record stays as it was.
void ZapCurrRec();

// The same through the field VERNAME (of VER, whose 15 characters keep five blanks after the mark).
void ZapCurrVerRec();

}  // namespace zy
