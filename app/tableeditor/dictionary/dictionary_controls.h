// The dictionary windows' control references, through which the nested windows refresh the lists of the
// windows below them. One set per editor thread: the windows of one editor's dictionary never reach another
// editor's lists. The references are weak, so a closed window's control is simply gone.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_combo_box.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_sle.h"

namespace zy::dict {

struct DictControls {
    std::weak_ptr<xpp::XbpListBox> oDictionary;  // the main window's list of dictionary IDs
    std::weak_ptr<xpp::XbpListBox> oDetails;     // the main window's header lines
    std::weak_ptr<xpp::XbpSle> oDirectory;       // the header editor's directory field
    std::weak_ptr<xpp::XbpComboBox> oDbe;        // the header editor's engine combo box
    std::weak_ptr<xpp::XbpListBox> oFiles;       // the files window's file list
    std::weak_ptr<xpp::XbpBrowse> oStructure;    // the files window's structure browse
    std::weak_ptr<xpp::XbpListBox> oIndexes;     // the files window's index list
    // The Dictionary record the header editor works on while it is open (0: none open). Every refresh of
    // the main window keeps this row current, so that the header editor and the windows above it go on
    // working on the dictionary they show.
    std::uint32_t editedRecord = 0;
};

// The calling editor thread's set.
DictControls& dictControls();

}  // namespace zy::dict
