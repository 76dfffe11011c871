#include "platform/dbe/cdx_cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/dbe/cdx_order_bag.h"
#include "tests/platform/dbe/cdx_test_support.h"
#include "tests/platform/dbe/cursor_checks.h"

namespace xpp {
namespace {

// At every entry of a walk over several leaves, in either direction of the tag, each hint of a record ahead
// (or back) is the record that many entries away in the tag's sequence, or no answer; most positions answer.
TEST(CdxCursorTest, RecordsAheadAreThoseTheWalkReaches) {
    cdxtest::TempDir dir;
    auto bag = CdxOrderBag::create(dir.file("t.cdx"), BagOpen{});
    for (bool desc : {false, true}) {
        SCOPED_TRACE(desc);
        OrderInfo info;
        info.tagName = desc ? "D" : "A";
        info.keyText = "NAME";
        info.keyLength = 10;
        info.descending = desc;
        OrderFile& o = bag->create(info);
        std::mt19937 rng(7);
        std::vector<std::pair<std::string, std::uint32_t>> entries;
        for (std::uint32_t r = 1; r <= 3000; ++r) {
            std::string k = "K" + std::to_string(rng() % 100000);
            entries.emplace_back(k + std::string(10 - k.size(), ' '), r);
        }
        std::sort(entries.begin(), entries.end());
        if (desc) std::reverse(entries.begin(), entries.end());  // a descending tag is walked backwards
        std::vector<std::string> keys;
        std::vector<std::uint32_t> recnos;
        for (auto& [k, r] : entries) {
            keys.push_back(k);
            recnos.push_back(r);
        }
        VectorEntryStream s(keys, recnos);
        o.beginAccess(true);
        o.build(s);
        o.endAccess();

        o.beginAccess(false);
        auto c = o.cursor();
        dbetest::expectRecnosAhead(*c, recnos);
        o.endAccess();
    }
}

}  // namespace
}  // namespace xpp
