/*
 * Checks the pieces that index engines have in common: the order of entries, a stream of entries
 * held in vectors, and the registry of engines by name. An entry is a key with a record number,
 * and EntryOrder has a direction flag for each of the two. The tests work in memory, with
 * FakeEngine standing in where the registry needs an engine.
 */
#include "platform/dbe/order_file.h"

#include <gtest/gtest.h>

namespace xpp {
namespace {

struct CompareCase {
    bool keysDesc, recnosDesc;
    std::string ka;
    std::uint32_t ra;
    std::string kb;
    std::uint32_t rb;
    int expected;
};

TEST(EntryOrderTest, ComparesKeysThenRecordNumbersInEachDirection) {
    const CompareCase cases[] = {
        {false, false, "AB", 1, "AC", 1, -1}, {false, false, "AB", 9, "AB", 2, 1},
        {false, false, "AB", 2, "AB", 2, 0},  {true, false, "AB", 1, "AC", 1, 1},
        {true, false, "AB", 2, "AB", 9, -1},  // equal keys stay by ascending record number
        {true, true, "AB", 2, "AB", 9, 1},    {false, false, "\xE4", 1, "z", 1, 1},  // bytes compare unsigned
        {false, false, "A", 1, "AB", 1, -1},
    };
    for (const auto& c : cases) {
        EntryOrder o{c.keysDesc, c.recnosDesc};
        // The result is compared exactly, so compare must return -1, 0 or 1 and not just any value
        // of the right sign.
        EXPECT_EQ(o.compare(c.ka, c.ra, c.kb, c.rb), c.expected)
            << c.ka << "/" << c.ra << " vs " << c.kb << "/" << c.rb;
        // Equal entries are not less than each other, as sorted containers require.
        EXPECT_EQ(o.less(c.ka, c.ra, c.kb, c.rb), c.expected < 0);
    }
}

TEST(EntryOrderTest, PrefixComparisonMatchesKeysThatBeginWithThePrefix) {
    EntryOrder asc{false, false};
    EntryOrder desc{true, false};
    EXPECT_EQ(asc.compareKeyPrefix("SMITH     ", "SMI"), 0);
    // The third byte decides, A before I; the padding after the prefix plays no part. Descending
    // order turns the sign round.
    EXPECT_LT(asc.compareKeyPrefix("SMA       ", "SMI"), 0);
    EXPECT_GT(asc.compareKeyPrefix("SMZ       ", "SMI"), 0);
    EXPECT_GT(desc.compareKeyPrefix("SMA       ", "SMI"), 0);
    EXPECT_EQ(desc.compareKeyPrefix("SMITH", "SMITH"), 0);
    // A key that ends within the prefix does not match it and sorts before it.
    EXPECT_LT(asc.compareKeyPrefix("SM", "SMITH"), 0);
}

TEST(VectorEntryStreamTest, YieldsItsEntriesInTurnAndKnowsItsSize) {
    VectorEntryStream s({"A", "B"}, {7, 3});
    EXPECT_EQ(s.size(), 2u);
    std::string_view k;
    std::uint32_t r = 0;
    ASSERT_TRUE(s.next(k, r));
    // The view is compared before the next call to next, which sets it anew.
    EXPECT_EQ(k, "A");
    EXPECT_EQ(r, 7u);
    ASSERT_TRUE(s.next(k, r));
    EXPECT_EQ(k, "B");
    EXPECT_EQ(r, 3u);
    EXPECT_FALSE(s.next(k, r));
}

class FakeEngine : public OrderEngine {
  public:
    explicit FakeEngine(std::string n) : name_(std::move(n)) {}
    std::string name() const override { return name_; }
    std::string extension() const override { return ".FAK"; }
    bool multipleOrders() const override { return false; }
    // The registry test needs only the name, so no bag is ever opened or created here.
    std::unique_ptr<OrderBag> open(const std::string&, const BagOpen&) override { return nullptr; }
    std::unique_ptr<OrderBag> create(const std::string&, const BagOpen&) override { return nullptr; }

  private:
    std::string name_;
};

TEST(OrderEngineRegistryTest, FindsEnginesCaseBlindAndKeepsTheFirstOfAName) {
    ASSERT_TRUE(registerOrderEngine(std::make_unique<FakeEngine>("FAKEDBE")));
    OrderEngine* e = orderEngine("fakedbe");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name(), "FAKEDBE");
    // The spelling differs only in case, so this counts as the same name and is refused. The
    // lookup after it must still return the first engine's pointer.
    EXPECT_FALSE(registerOrderEngine(std::make_unique<FakeEngine>("FakeDbe")));
    EXPECT_EQ(orderEngine("FAKEDBE"), e);
    EXPECT_EQ(orderEngine("NOSUCHDBE"), nullptr);
}

}  // namespace
}  // namespace xpp
