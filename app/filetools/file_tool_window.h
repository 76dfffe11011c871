// FileToolWindow: what the copy-files and erase-files windows share: the source folder typed or picked
// ("..."), listed by the filter into the left list, marked names moved right with ">" and back with "<".
// The listing is the folder the window's run acts on, whatever the source field holds later.
#pragma once

#include <memory>
#include <string>

#include "app/filetools/dir_picker.h"
#include "app/forms/veks_dialog.h"
#include "platform/gui/xbp_list_box.h"
#include "platform/gui/xbp_push_button.h"
#include "platform/gui/xbp_sle.h"
#include "platform/gui/xbp_static.h"

namespace zy {

class FileToolWindow : public VeksDialog {
  public:
    using VeksDialog::VeksDialog;
    XBP_CLASS(FileToolWindow, VeksDialog);

    std::shared_ptr<xpp::XbpStatic> Static1, Static2, Static3;
    std::shared_ptr<xpp::XbpSle> SourceDir;
    std::shared_ptr<xpp::XbpListBox> ListBox1, ListBox2;
    std::shared_ptr<xpp::XbpPushButton> SourceFind, CopyButton, UnCopyButton;

    // Moves the marked names of the left list to the right one, and back.
    void movetosel();
    void movetodir();
    // Lists the source folder (nothing when its field is empty): the field gets its closing "/", both lists
    // are emptied, the matching files go into the left list.
    void getdir();
    // Opens another "Select Directory" picker for oField and returns it.
    std::shared_ptr<DirPicker> dirsel(const std::shared_ptr<xpp::XbpSle>& oField);

    // The folder the lists were read from ("" before the first listing).
    const std::string& ListedDir() const { return listedDir_; }

  protected:
    // The filter field of the window's layout.
    virtual xpp::XbpSle& filterField() const = 0;
    // Wires the shared controls: ">", "<", "...", leaving the source field (lists it when not empty) and
    // leaving the filter (an empty filter becomes "*.*"; lists the source when not empty).
    void createLayout() override;

  private:
    std::string listedDir_;
    std::string toldListing_;  // the folder and filter whose left-out names were told last
};

}  // namespace zy
