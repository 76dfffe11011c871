// Orders of an exclusive table read their pages through a map of the order file: walks and seeks after
// changes and growth answer exactly what a shared open, which reads the file, answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dbe_test_support.h"
#include "platform/dbe/engine_registry.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/order_list.h"

using namespace xpp;
using namespace dbetest;

namespace {

struct OrderCase {
    const char* engine;
    const char* bag;  // relative to the test folder; empty: the structural bag
};

class OrderReads : public DbeTest, public ::testing::WithParamInterface<OrderCase> {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        installOrderLayer();
        ASSERT_TRUE(dbeBuild("DBFCDX", "DBFDBE", "CDXDBE"));
    }
    static std::string nameOf(std::uint32_t i, unsigned round) {
        std::string s;
        for (std::uint32_t x = i * 2654435761u + round * 40503u, k = 0; k < 8; ++k, x /= 26)
            s += char('A' + x % 26);
        return s;
    }
    void open(bool shared) {
        ASSERT_TRUE(dbUseArea(true, GetParam().engine, dir.file("t.dbf"), "T", shared));
        if (*GetParam().bag) ordListAdd(dir.file(GetParam().bag));
        ordSetFocus(std::string_view("BNAME"));
    }
    // Every (name, record) in order, and the record each probe name seeks to (0: not found).
    std::pair<std::vector<std::pair<std::string, std::uint32_t>>, std::vector<std::uint32_t>> reads(
        const std::vector<std::string>& probes) {
        std::vector<std::pair<std::string, std::uint32_t>> walk;
        for (dbGoTop(); !eof(); dbSkip()) walk.emplace_back(fieldGet(1).str(), recNo());
        std::vector<std::uint32_t> found;
        for (const std::string& p : probes) found.push_back(dbSeek(Value(p)) ? recNo() : 0);
        return {walk, found};
    }
};

}  // namespace

TEST_P(OrderReads, AnExclusiveOpenWalksAndSeeksAsASharedOneAfterChangesAndGrowth) {
    dbCreate(dir.file("t.dbf"), structure({row("NAME", "C", 12), row("N", "N", 8)}), GetParam().engine);
    ASSERT_TRUE(dbUseArea(true, GetParam().engine, dir.file("t.dbf"), "T", false));
    std::vector<std::string> names;
    auto add = [&](std::uint32_t i) {
        ASSERT_TRUE(dbAppend());
        names.push_back(nameOf(i, 0));
        fieldPut(1, Value(names.back()));
        fieldPut(2, Value(double(i)));
    };
    for (std::uint32_t i = 1; i <= 4000; ++i) add(i);
    ordCreate(*GetParam().bag ? dir.file(GetParam().bag) : std::string(), "BNAME", "NAME");
    // Reads first (pages mapped and checked), then changes that move keys and grow the file, then reads
    // again.
    std::vector<std::string> probes;
    for (std::uint32_t i = 1; i <= 4000; i += 37) probes.push_back(nameOf(i, 0));
    probes.push_back("ZZZZ");
    reads(probes);
    for (std::uint32_t r = 3; r <= 4000; r += 7) {
        dbGoto(r);
        names[r - 1] = nameOf(r, 1);
        fieldPut(1, Value(names[r - 1]));
    }
    for (std::uint32_t i = 4001; i <= 9000; ++i) add(i);
    dbCommit();
    for (std::uint32_t i = 3; i <= 9000; i += 41) probes.push_back(names[i - 1]);
    const auto exclusive = reads(probes);
    dbCloseArea();

    std::vector<std::pair<std::string, std::uint32_t>> want;
    for (std::uint32_t r = 1; r <= names.size(); ++r) want.emplace_back(names[r - 1] + "    ", r);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(exclusive.first, want);
    open(true);
    const auto shared = reads(probes);
    EXPECT_EQ(shared.first, want);
    EXPECT_EQ(exclusive.second, shared.second);
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const bool present = std::find(names.begin(), names.end(), probes[i]) != names.end();
        EXPECT_EQ(shared.second[i] != 0, present) << probes[i];
        if (present) {
            EXPECT_EQ(names[shared.second[i] - 1], probes[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, OrderReads,
                         ::testing::Values(OrderCase{"DBFNTX", "bname.ntx"}, OrderCase{"DBFCDX", ""}),
                         [](const auto& info) { return std::string(info.param.engine); });
