#include <gtest/gtest.h>

#include <QWidget>

#include "platform/gui/xbp_dialog.h"
#include "support/desktop_session.h"
#include "support/gui_driver.h"
#include "support/gui_fixtures.h"

namespace xpp {
namespace {

void probe(int border, bool maxb, bool minb, bool sysm) {
    auto& desk = zytest::DesktopSession::start();
    auto d = std::make_shared<XbpDialog>(XbpPartRef{}, XbpPartRef{}, Point{100, 100}, Size{400, 300});
    d->border = border;
    d->maxButton = maxb;
    d->minButton = minb;
    d->sysMenu = sysm;
    d->create();
    const auto id = guiCall([&] { return uint32_t(d->widget()->winId()); });
    test::GuiDriver::pumpUntil([&] { return !desk.frameExtents(id).empty(); });
    test::GuiDriver::settle();
    auto e = desk.frameExtents(id);
    printf("border %d max %d min %d sys %d ext", border, maxb, minb, sysm);
    for (auto v : e) printf(" %u", v);
    auto g = guiCall([&] { return d->widget()->geometry(); });
    auto fg = guiCall([&] { return d->widget()->frameGeometry(); });
    printf("\ng %d %d %d %d fg %d %d %d %d\n", g.x(), g.y(), g.width(), g.height(), fg.x(), fg.y(),
           fg.width(), fg.height());
    auto a = d->drawingArea()->currentSize();
    printf("area %d %d pos %d %d size %d %d\n", a.width, a.height, d->currentPos().x, d->currentPos().y,
           d->currentSize().width, d->currentSize().height);
    for (auto& n : desk.atomNames(id, "_NET_WM_ALLOWED_ACTIONS")) printf("%s ", n.c_str());
    printf("\nmotif:");
    for (auto v : desk.property32(id, "_MOTIF_WM_HINTS")) printf(" %x", v);
    printf("\n");
    for (int i = 0; i < 5; ++i) {
        auto p = d->currentPos();
        d->setPos(p);
    }
    test::GuiDriver::settle();
    printf("pos after 5: %d %d\n", d->currentPos().x, d->currentPos().y);
    d->destroy();
}

TEST(DesktopDialog, Probe) {
    probe(DLG_BORDER_FIXED_DIALOG, false, true, true);
    probe(DLG_BORDER_SIZING_MAIN, false, true, true);
    probe(DLG_BORDER_SIZING_MAIN, true, true, true);
    probe(DLG_BORDER_SIZING, false, false, false);
}

}  // namespace
}  // namespace xpp
