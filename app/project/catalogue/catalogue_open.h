// Opening the catalogue tables in the calling thread under their aliases. Each function opens its table
// shared through the thread's default engine (FOXCDX in the main thread), creates it from its layout when
// its file is missing, builds its index file when that is missing (under an exclusive open) and adds it to
// the area's order list without setting a controlling order; OpenSETTINGS and OpenPROJECT first rebuild a
// table with fewer fields than their layout (catalogue_upgrade.h).
//
// A damaged table (catalogue_damage.h) is neither opened nor made anew: the area is closed and the damage
// raised as a run-time error of a corrupted file naming the data file.
//
// Each answers true when the table is open under its alias afterwards. A table open already: true, nothing
// done, the current area unchanged. Opened or created now: its area is current. False, without a message,
// when the table is held exclusively elsewhere, the exclusive reopen for an index build is refused (nothing
// is built and the area is closed), or the table could not be created.
#pragma once

namespace zy {

bool OpenSETTINGS();
bool OpenVERSION();
bool OpenPROJECT();
bool OpenCODE();
bool OpenDLLS();
bool OpenXLIBS();
bool OpenXOBJS();

}  // namespace zy
