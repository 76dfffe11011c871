// A catalogue window opened on a row appended for it (a new project, program or version): the row goes
// again when the window is closed unsaved, and its OK saves only once the workspace's check accepts it.
#pragma once

#include <memory>

#include "app/common/area_scope.h"
#include "app/shell/ide_main.h"
#include "platform/dbe/dbe.h"

namespace zy {

// The close box of `w` tombstones the window's row of `alias` through `zap` (ZapCurrRec, ZapCurrVerRec).
template <class W>
void DropRowWhenDiscarded(W& w, const char* alias, void (*zap)()) {
    w.Opened.discarded = [alias, zap](W& v) {
        AreaScope area(alias);
        xpp::dbGoto(v.CurrentRec);
        zap();
    };
}

// OK of `w` saves only when `check` accepts the window for the main window `main`; once that window is
// gone, nothing is saved.
template <class W>
void SaveWhenChecked(W& w, std::weak_ptr<IDEmain> main, bool (*check)(IDEmain&, W&)) {
    w.OKExit = [main, check](VeksDialog& d) {
        auto m = main.lock();
        return m && check(*m, static_cast<W&>(d));
    };
}

}  // namespace zy
