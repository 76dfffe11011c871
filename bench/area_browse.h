// Shared by the browse benchmarks: a platform browse over the current work area in a borderless dialog.
#pragma once

#include <memory>
#include <span>

#include "platform/dbe/dbe.h"
#include "platform/gui/xbp_browse.h"
#include "platform/gui/xbp_dialog.h"

namespace bench {

struct AreaBrowse {
    std::shared_ptr<xpp::XbpDialog> dlg;
    std::shared_ptr<xpp::XbpBrowse> browse;  // its navigation blocks set, not created yet
};

// A dialog of `size` (created) holding a browse of the same size that moves in the current work area.
inline AreaBrowse MakeAreaBrowse(xpp::Size size) {
    using namespace xpp;
    AreaBrowse a;
    a.dlg = std::make_shared<XbpDialog>(XbpPartRef{}, XbpPartRef{}, Point{0, 0}, size);
    a.dlg->border = DLG_BORDER_NONE;
    a.dlg->create();
    auto& b = a.browse;
    b = std::make_shared<XbpBrowse>(a.dlg->drawingArea(), XbpPartRef{}, Point{0, 0}, size);
    b->skipBlock =
        makeBlock([](std::span<const Value> v) { return Value(double(dbSkipper(long(v[0].num())))); });
    b->goTopBlock = makeBlock([](std::span<const Value>) { return dbGoTop(), Value(); });
    b->goBottomBlock = makeBlock([](std::span<const Value>) { return dbGoBottom(), Value(); });
    b->phyPosBlock = makeBlock([](std::span<const Value>) { return Value(double(recNo())); });
    b->posBlock = makeBlock([](std::span<const Value>) { return Value(dbPosition()); });
    b->goPosBlock = makeBlock([](std::span<const Value> v) { return dbGoPosition(v[0].num()), Value(); });
    return a;
}

}  // namespace bench
