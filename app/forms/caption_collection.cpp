#include "app/forms/caption_collection.h"

#include "platform/gui/xbp_dialog.h"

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
            if (auto* d = dynamic_cast<const xpp::XbpDialog*>(&c); d && d->drawingArea())
                Append(result, GetCaptionObj(*d->drawingArea()));
        } else if (browse) {
            // Browse column headings and footings join the list once the browse offers its columns.
        } else if (Is(c, "AppBrowse") || Is(c, "AppEdit")) {
            Append(result, GetCaptionObj(c));
        }
    }
    return result;
}

}  // namespace zy
