#include "platform/dbe/ntx_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/dbe/ntx_file.h"
#include "tests/platform/dbe/cursor_checks.h"
#include "tests/platform/dbe/order_test_support.h"

namespace xpp {
namespace {

// At every entry of a walk over several pages, each hint of a record ahead (or back) is the record that
// many entries away, or no answer; most positions answer.
TEST(NtxCursorTest, RecordsAheadAreThoseTheWalkReaches) {
    ordertest::TempDir dir;
    OrderInfo info;
    info.keyText = "NAME";
    info.keyLength = 10;
    std::mt19937 rng(7);
    std::vector<std::pair<std::string, std::uint32_t>> entries;
    for (std::uint32_t r = 1; r <= 3000; ++r) entries.emplace_back("K" + std::to_string(rng() % 100000), r);
    std::sort(entries.begin(), entries.end());
    std::vector<std::string> keys;
    std::vector<std::uint32_t> recnos;
    for (auto& [k, r] : entries) {
        keys.push_back(k + std::string(10 - k.size(), ' '));
        recnos.push_back(r);
    }
    auto f = NtxFile::create(dir.file("t.ntx"), info, {false, false});
    VectorEntryStream s(keys, recnos);
    f->beginAccess(true);
    f->build(s);
    f->endAccess();

    f->beginAccess(false);
    auto c = f->cursor();
    dbetest::expectRecnosAhead(*c, recnos);
    f->endAccess();
}

}  // namespace
}  // namespace xpp
