/*
 * Walks a window's child list recursively and gathers the objects that carry captions. Each child
 * is sorted by class name into one branch, which decides whether it is listed, searched, or both,
 * and the results of deeper calls are appended behind their container. The order of the branches
 * matters, since the first match wins.
 */
#include "app/forms/caption_collection.h"

#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_dialog.h"
#include "platform/value/convert.h"

namespace zy {

namespace {

bool Is(const xpp::XbpPartHandler& o, const char* name) {
    return o.className() == name || o.isDerivedFrom(name);
}

void Append(std::vector<xpp::ObjectRef>& to, const std::vector<xpp::ObjectRef>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

}  // namespace

std::vector<xpp::ObjectRef> GetCaptionObj(const xpp::XbpPartHandler& o) {
    std::vector<xpp::ObjectRef> result;
    for (const xpp::XbpPartRef& child : o.childList()) {
        const xpp::XbpPartHandler& c = *child;
        // Settled before the other tests, so that a browse which also counts as an XbpStatic is
        // not listed as one.
        const bool browse = Is(c, "XbpBrowse") || Is(c, "XbpQuickBrowse");
        if (Is(c, "XbpStatic") && !browse) {
            result.push_back(child);
            Append(result, GetCaptionObj(c));
        } else if (Is(c, "Xbp3State") || Is(c, "XbpCheckBox") || Is(c, "XbpPushButton") ||
                   Is(c, "XbpRadioButton")) {
            result.push_back(child);
        } else if (Is(c, "XbpTabPage")) {
            result.push_back(child);
            Append(result, GetCaptionObj(c));
        } else if (Is(c, "XbpDialog")) {
            result.push_back(child);
            // A dialog's controls are read from its drawing area; without one, only the dialog
            // itself is listed.
            if (auto* d = dynamic_cast<const xpp::XbpDialog*>(&c); d && d->drawingArea())
                Append(result, GetCaptionObj(*d->drawingArea()));
        } else if (auto* b = dynamic_cast<const xpp::XbpBrowse*>(&c)) {
            // Headings and footings worth translating; the browse itself is neither listed nor searched.
            for (int j = 1; j <= b->colCount(); ++j) {
                // Columns count from 1.
                const xpp::XbpColumnRef col = b->getColumn(j);
                if (!col) continue;
                // Only the first cell is tested, but the whole heading or footing is listed.
                for (const auto& group : {col->heading(), col->footing()})
                    if (group && !xpp::empty(xpp::Value(group->getCell(1)))) result.push_back(group);
            }
        } else if (browse) {
            // A quick browse: no such class exists in the platform, so there is no heading to read.
        } else if (Is(c, "AppBrowse") || Is(c, "AppEdit")) {
            Append(result, GetCaptionObj(c));
        }
    }
    return result;
}

}  // namespace zy
