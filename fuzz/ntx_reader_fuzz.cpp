// Fuzz target: any bytes as an NTX file. Opening, walking both ways, counting, seeking and updating must end
// in success or a run-time error, never a crash, a hang or a sanitizer report.
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/dbe/ntx_file.h"
#include "platform/sys/error.h"

using zyfuzz::guarded;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = zyfuzz::writeScratch("ntx", data, size);
    if (path.empty()) return 0;
    std::unique_ptr<xpp::NtxFile> f;
    try {
        f = xpp::NtxFile::open(path, {false, false});
    } catch (const xpp::BreakException&) {
        return 0;
    }
    std::string key(f->info().keyLength, 'M');
    guarded(*f, false, [&] {
        auto c = f->cursor();
        for (bool ok = c->first(); ok; ok = c->next()) c->fraction();
    });
    guarded(*f, false, [&] {
        auto c = f->cursor();
        for (bool ok = c->last(); ok; ok = c->prev()) {
        }
    });
    guarded(*f, false, [&] { f->keyCount(); });
    guarded(*f, false, [&] {
        auto c = f->cursor();
        c->seek(key.substr(0, 1), false);
        c->seek(key, true);
        c->seekEntry(key, 7);
        c->goFraction(0.3);
    });
    guarded(*f, true, [&] {
        for (std::uint32_t r = 1; r <= 40; ++r) f->insert(key, r);
        for (std::uint32_t r = 1; r <= 40; r += 2) f->remove(key, r);
    });
    guarded(*f, false, [&] {
        auto c = f->cursor();
        for (bool ok = c->first(); ok; ok = c->next()) {
        }
    });
    return 0;
}
