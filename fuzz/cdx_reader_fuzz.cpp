// Fuzz target: any bytes as a CDX file. Opening, walking every tag both ways, counting, seeking, verifying
// and updating must end in success or a run-time error, never a crash, a hang or a sanitizer report.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/dbe/cdx_order_bag.h"
#include "platform/sys/error.h"

using zyfuzz::guarded;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = zyfuzz::writeScratch("cdx", data, size);
    if (path.empty()) return 0;
    std::unique_ptr<xpp::CdxOrderBag> bag;
    try {
        bag = xpp::CdxOrderBag::open(path, {false, false});
    } catch (const xpp::BreakException&) {
        return 0;
    }
    for (int i = 0; i < bag->count(); ++i) {
        auto& o = static_cast<xpp::CdxOrder&>(bag->order(i));
        const std::string key(static_cast<std::size_t>(o.info().keyLength), 'M');
        guarded(o, false, [&] {
            auto c = o.cursor();
            for (bool ok = c->first(); ok; ok = c->next()) {
            }
            for (bool ok = c->last(); ok; ok = c->prev()) {
            }
            c->seek(key.substr(0, 1));
            if (c->valid()) c->fraction();
            c->goFraction(0.5);
            o.keyCount();
            o.tree().verify();
        });
        guarded(o, true, [&] {
            o.insert(key, 7);
            o.remove(key, 7);
            o.tree().verify();
        });
    }
    try {
        if (bag->count() > 0) bag->destroy(bag->order(0).info().tagName);
    } catch (const xpp::BreakException&) {
    }
    return 0;
}
