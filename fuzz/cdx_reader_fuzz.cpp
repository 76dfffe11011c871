// Fuzz target: any bytes as a CDX file. Opening, walking every tag both ways, counting, seeking, verifying
// and updating must end in success or a run-time error, never a crash, a hang or a sanitizer report.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/dbe/cdx_order_bag.h"
#include "platform/sys/error.h"

namespace {

const std::string& scratchPath() {
    static const std::string path = "/tmp/zy-cdx-fuzz-" + std::to_string(::getpid()) + ".cdx";
    return path;
}

template <class Fn>
void guarded(xpp::OrderFile& o, bool write, Fn&& fn) {
    try {
        o.beginAccess(write);
        try {
            fn();
        } catch (...) {
            o.endAccess();
            throw;
        }
        o.endAccess();
    } catch (const xpp::BreakException&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = scratchPath();
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, out);
        std::fclose(out);
    } else {
        return 0;
    }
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
