/*
 * Fills a pair of list boxes from a folder and moves names between them. A listing starts at the
 * text field: its folder text gets a closing slash, the names are read and sorted, and both boxes
 * are then emptied before the left one is filled. No state is kept here between calls; the field
 * and the boxes hold it.
 */
#include "app/filetools/file_list.h"

#include <algorithm>

#include "app/forms/controls.h"
#include "platform/sys/directory.h"
#include "platform/sys/disk_name.h"
#include "platform/value/convert.h"
#include "platform/value/text.h"

namespace zy {

std::string WithClosingSlash(const std::string& cDir) {
    const std::string dir = xpp::alltrim(cDir);
    // Empty text leaves before back(), which an empty string does not allow, and so does not turn
    // into the root "/".
    if (dir.empty() || dir.back() == '/') return dir;
    return dir + "/";
}

std::vector<std::string> MatchingFiles(const std::string& cDir, const std::string& cFilter,
                                       std::vector<std::string>* unheld) {
    std::vector<std::string> names;
    // Names in the program's text; one its code page cannot hold is left out.
    const xpp::Value files = xpp::directoryOf(cDir + xpp::alltrim(cFilter), {}, unheld);
    // F_NAME counts from 1 and the row's vector from 0, hence the - 1.
    for (const xpp::Value& row : *files.arr()) names.push_back((*row.arr())[xpp::F_NAME - 1].str());
    // Names that differ only in case, such as "a.txt" and "A.TXT", compare equal and keep the
    // order they were read in.
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return xpp::upper(a) < xpp::upper(b);
    });
    return names;
}

std::string ListFolder(xpp::XbpSle& dirField, const std::string& cFilter, xpp::XbpListBox& left,
                       xpp::XbpListBox& right, std::vector<std::string>* unheld) {
    const std::string dir = WithClosingSlash(dirField.editBuffer());
    if (dir.empty()) return dir;
    if (xpp::alltrim(dirField.editBuffer()) != dir) {
        // The closing slash added keeps the caret where the user left it: a caret after the folder's name
        // stays after it, so that a name typed next extends the folder.
        const auto [anchor, caret] = dirField.queryMarked();
        // Positions count from 1: "/tmp" gives 4 + 1 = 5, so a lone caret at 5 or later goes
        // behind the added slash, while one at 3, or a marked range, is put back as it was.
        const int end = int(xpp::rtrim(dirField.editBuffer()).size()) + 1;
        dirField.setData(dir);
        if (anchor == caret && caret >= end)
            kit::CaretAtEnd(dirField);
        else
            dirField.setMarked({anchor, caret});
    }
    const std::vector<std::string> names = MatchingFiles(dir, cFilter, unheld);
    left.clear();
    right.clear();
    for (const std::string& n : names) left.addItem(n);
    return dir;
}

void MoveMarked(xpp::XbpListBox& from, xpp::XbpListBox& to) {
    const std::vector<int> marked = from.getData();
    for (int n : marked) to.addItem(from.getItem(n));
    // Deleting from the last number back keeps the others valid: with 2 and 4 marked, removing 2
    // first would turn item 4 into item 3.
    for (auto n = marked.rbegin(); n != marked.rend(); ++n) from.delItem(*n);
    if (from.numItems() > 0) from.setData({});
}

std::vector<std::string> TrimmedItems(const xpp::XbpListBox& list) {
    std::vector<std::string> items;
    for (int i = 1; i <= list.numItems(); ++i) items.push_back(xpp::alltrim(list.getItem(i)));
    return items;
}

std::string UnheldNamesText(const std::vector<std::string>& unheld) {
    std::string why;
    for (const std::string& n : unheld) why += xpp::unheldNameReason(n, "the list") + ".\n";
    return why + "Rename such a file with another program to work on it here.";
}

std::string CountMessage(int count, const std::string& what) {
    return xpp::str(double(count), 10) + what;
}

}  // namespace zy
