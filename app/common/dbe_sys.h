// Loading the table engines at start-up.
#pragma once

#include <string>
#include <vector>

namespace zy {

struct EngineRow {
    std::string name;
    bool hidden = false;
};
struct CompoundRow {
    std::string name;
    int data = 0;   // position (from 1) of the data component in the engine list
    int order = 0;  // position (from 1) of the order component in the engine list
};

// The engines the system loads, in load order: DBFDBE, NTXDBE, CDXDBE (hidden), DELDBE, SDFDBE (visible),
// FOXDBE (hidden).
std::vector<EngineRow> EngineList();
// The compounds it builds, in build order: DBFNTX, DBFCDX, FOXCDX, FOXNTX, SDFNTX, SDFCDX, DELNTX, DELCDX.
std::vector<CompoundRow> CompoundList();

// Start-up: collation 2 and the date format "mm/dd/yyyy" (century on) or "mm/dd/yy" (off) for the calling
// thread, then LoadEngines with the two lists.
void dbeSys();

// Loads every engine of `engines` in order, then builds every compound of `compounds` in order (also when a
// component failed to load). Each failure shows an alert with the one button "OK" and waits for it: the
// engine's name + " database engine not loaded", the compound's name + " database engine could not be
// created". Nothing stops the start-up.
void LoadEngines(const std::vector<EngineRow>& engines, const std::vector<CompoundRow>& compounds);

}  // namespace zy
