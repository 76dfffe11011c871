/*
 * Checks how compiled field references remember what they resolved and when they must look it up
 * again. A block is compiled once and evaluated repeatedly while the areas beneath it are
 * selected, closed, reopened or owned by another thread. The lookup counter of the fake shows
 * whether a name was resolved again, and the values show whether the right area was read. Alias
 * expressions and assignments must also leave the selected area as they found it.
 */
#include "platform/macro/field_nodes.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "fake_data_access.h"
#include "macro_test_support.h"

using namespace xpp;
using namespace xpp::testing;

namespace {

struct Tables : FakeDataScope {
    // NAME is field 1 in PEOPLE but field 2 in STAFF, so a position kept from the wrong area would
    // read a different field.
    Tables() {
        data.open(1, "PEOPLE", {"NAME", "AGE"}, {{Value("Ann"), Value(30)}, {Value("Bob"), Value(40)}});
        data.open(2, "STAFF", {"ID", "NAME"}, {{Value(7), Value("Cid")}});
        data.select(1);
    }
};

}  // namespace

TEST(FieldNodes, ANameIsResolvedOncePerOpeningOfTheArea) {
    Tables t;
    BlockRef b = compile("NAME");
    // Moving between records must not cause a new lookup: three evaluations, one resolution.
    for (std::uint32_t r : {1u, 2u, 1u}) {
        t.data.area(1)->recno = r;
        EXPECT_EQ(b->eval({}).str(), r == 1 ? "Ann" : "Bob");
    }
    EXPECT_EQ(t.data.fieldLookups, 1);

    // Another area current: looked up there; the field has another position.
    t.data.select(2);
    EXPECT_EQ(b->eval({}).str(), "Cid");
    EXPECT_EQ(t.data.fieldLookups, 2);

    // The same area number reopened with another structure: resolved again, not read at the old index.
    t.data.open(2, "STAFF", {"NAME", "ID"}, {{Value("Dee"), Value(8)}});
    EXPECT_EQ(b->eval({}).str(), "Dee");
    EXPECT_EQ(t.data.fieldLookups, 3);
    // The new resolution is remembered in turn, so this evaluation adds no lookup.
    EXPECT_EQ(b->eval({}).str(), "Dee");
    EXPECT_EQ(t.data.fieldLookups, 3);
}

TEST(FieldNodes, AnAliasIsFollowedToItsNewAreaAfterAReopen) {
    Tables t;
    BlockRef b = compile("STAFF->NAME");
    EXPECT_EQ(b->eval({}).str(), "Cid");
    t.data.close(2);
    // Compiles the text afresh while the area is closed, so b itself is not evaluated in this
    // state.
    Outcome o = run("STAFF->NAME");
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->genCode, XPP_ERR_NOALIAS);
    t.data.open(5, "STAFF", {"NAME"}, {{Value("Eve")}});
    // The block compiled while STAFF was area 2 now has to find it as area 5, without being
    // selected.
    EXPECT_EQ(b->eval({}).str(), "Eve");
    EXPECT_EQ(t.data.selected(), 1);
}

TEST(FieldNodes, AliasExpressionRestoresTheSelectionAlsoWhenItBreaks) {
    Tables t;
    // ID is 7 and RECNO() is taken inside STAFF, giving 7 + 1 = 8.
    EXPECT_EQ(compile("STAFF->(ID + RECNO())")->eval({}).num(), 8);
    EXPECT_EQ(t.data.selected(), 1);
    // AGE exists in PEOPLE, the current area, but the parentheses are evaluated with STAFF
    // selected, which has no such field. The error must not leave STAFF selected.
    Outcome o = run("STAFF->(AGE)");
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->genCode, XPP_ERR_NOFIELD);
    EXPECT_EQ(t.data.selected(), 1);
    // Evaluated while an unused area is selected: that area is selected again afterwards.
    t.data.select(9);
    EXPECT_EQ(compile("STAFF->(ALIAS())")->eval({}).str(), "STAFF");
    EXPECT_EQ(t.data.selected(), 9);
}

TEST(FieldNodes, FieldAssignmentWritesTheAreaNamed) {
    Tables t;
    // The unqualified AGE after the comma belongs to PEOPLE, so the alias of the first assignment
    // must not carry over.
    compile("STAFF->NAME := 'Zed', AGE := 31")->eval({});
    EXPECT_EQ(t.data.area(2)->records[0][1].str(), "Zed");
    EXPECT_EQ(t.data.area(1)->records[0][1].num(), 31);
    EXPECT_EQ(t.data.selected(), 1);
    Outcome o = run("NOSUCH->NAME := 1");
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->genCode, XPP_ERR_NOALIAS);
}

namespace {

// Each thread has its own areas (as work areas are per thread); `valid` only asks whether the area is
// still open, in whichever thread.
class PerThreadData : public FakeDataAccess {
  public:
    // Creates the calling thread's areas on first use. The reference outlives the lock because the
    // map owns them by pointer and no entry is removed.
    FakeDataAccess& mine() {
        std::lock_guard lock(m_);
        auto& p = byThread_[std::this_thread::get_id()];
        if (!p) p = std::make_unique<FakeDataAccess>();
        return *p;
    }
    AreaHandle current() override { return mine().current(); }
    AreaHandle byAlias(std::string_view a) override { return mine().byAlias(a); }
    // Says yes to a handle from another thread, so validity alone does not show that a remembered
    // handle fits the current thread. Reading with such a handle would throw in fieldGet, which
    // searches the caller's own areas.
    bool valid(const AreaHandle& h) override {
        std::lock_guard lock(m_);
        for (auto& [id, d] : byThread_)
            if (d->valid(h)) return true;
        return false;
    }
    int fieldIndex(const AreaHandle& h, std::string_view n) override { return mine().fieldIndex(h, n); }
    Value fieldGet(const AreaHandle& h, int i) override { return mine().fieldGet(h, i); }

  private:
    std::mutex m_;
    std::map<std::thread::id, std::unique_ptr<FakeDataAccess>> byThread_;
};

}  // namespace

TEST(FieldNodes, AnAliasResolvedInOneThreadIsLookedUpAgainInAnother) {
    PerThreadData data;
    DataAccess* old = dataAccess();
    setDataAccess(&data);
    BlockRef b = compile("STAFF->NAME");
    data.mine().open(1, "STAFF", {"NAME"}, {{Value("main thread")}});
    EXPECT_EQ(b->eval({}).str(), "main thread");
    std::string other;
    std::thread t([&] {
        // Same number, alias and serial as in the main thread, since each thread's object counts
        // its own serials; the areas differ in address.
        data.mine().open(1, "STAFF", {"NAME"}, {{Value("other thread")}});
        other = b->eval({}).str();
    });
    // Must come before other is read, as the thread writes it.
    t.join();
    EXPECT_EQ(other, "other thread");
    EXPECT_EQ(b->eval({}).str(), "main thread");
    setDataAccess(old);
}
