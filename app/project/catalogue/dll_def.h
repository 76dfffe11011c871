// DLL_Def: the DLL window on a record of DLLS: the DLL's name and comment, and its programs. The left list
// offers the work directory's "*.prg" files that the DLL does not hold, the right list holds the DLL's
// programs (DLLPROGRAM, a serialised array of file names; an empty list is an empty text); ">" and "<" move
// the marked names across. "Save" stores the record, "Delete" deletes it with the DLL's files; both close
// the window when done and leave it open when they refuse; Opened.edited follows either.
#pragma once

#include <string>
#include <vector>

#include "app/forms/opened_as.h"
#include "app/project/catalogue/dll_def_layout.h"

namespace zy {

class DLL_Def : public DLL_Def_Layout {
  public:
    using DLL_Def_Layout::DLL_Def_Layout;
    XBP_CLASS(DLL_Def, DLL_Def_Layout);

    OpenedAs<DLL_Def> Opened;  // set before create by the code that opens the window (edited alone)

    std::string WorkDir;      // the project's work directory; the left list is read from it
    std::string ProjID;       // the ID of the project that owns the DLL (10 characters)
    bool AppendFlag = false;  // create appends a new blank record to DLLS

    // "Delete": asks "This will delete this DLL and LIB. Continue?"; with Yes and a name in Dllname, locks
    // the record (one attempt; refused: the lock message, false, nothing changed), tombstones and deletes
    // it, then erases the stored DLL's file and its import library in WorkDir (see DllFileNames) and
    // destroys the window: true. False when declined, the name is blank, or the lock is refused (the window
    // stays open).
    bool DelDll();
    // REQUIRES: DLLS open in the calling thread, positioned on the record to edit unless AppendFlag.
    // Appends the blank record when AppendFlag, binds the window to DLLS's current record, loads the
    // fields and both lists, shows the window and gives it the focus.
    void create() override;
    // "<": moves the marked programs of DllPrograms to the end of AllProg, in list order.
    void movetounsel();
    // ">": moves the marked programs of AllProg to the end of DllPrograms, in list order.
    void movetosel();
    // The texts of DllPrograms, first to last, each trimmed.
    std::vector<std::string> GetArray() const;
    // "Save": "Error- No DLL name" and false for a blank name; else one lock attempt (refused: the lock
    // message, false, nothing written), then ID := ProjID, DLLPROGRAM := the right list, DLLNAME and
    // COMMENT from the fields; destroys the window: true.
    bool SaveProg();
    // Fills AllProg with the work directory's "*.prg" files that the stored list does not hold and
    // DllPrograms with the stored list, both sorted. A stored value that cannot be read is reported and
    // shown as an empty list.
    bool LoadProg();

  protected:
    void createLayout() override;
};

// The DLL file and its import library for a stored DLL name: the name trimmed and reduced to its last path
// component; the DLL is that name when it contains ".DLL" (any case), else the name + ".DLL"; the library
// is the name less its last four characters + ".LIB" for a name containing ".DLL", the name itself when it
// contains ".LIB", else the name + ".LIB". Empty names for a blank name.
struct DllFiles {
    std::string dll, lib;
};
DllFiles DllFileNames(const std::string& storedName);

}  // namespace zy
