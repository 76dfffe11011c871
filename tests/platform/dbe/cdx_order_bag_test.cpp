/*
 * Drives whole order bags the way the order layer does: create or open a bag, take an order by
 * position, bracket reads and changes with beginAccess and endAccess, and walk or seek with a
 * cursor. Results are compared with recorded sequences of a foreign file or with a model in
 * standard containers, which also works out the filtering and uniqueness that are the caller's
 * part. An order opened from a file reports no key type until setKeyType names it. Later tests
 * have two bags, and then two threads, work on one file.
 */
#include "platform/dbe/cdx_order_bag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "platform/dbe/cdx_key.h"
#include "platform/value/date.h"
#include "tests/platform/dbe/cdx_test_support.h"

namespace xpp {
namespace {

using cdxtest::TempDir;

// Walks an order through a cursor in its sequence.
std::vector<std::uint32_t> sequence(OrderFile& o) {
    // The cursor is created and used inside the access bracket; the record numbers are copied out
    // before it ends.
    o.beginAccess(false);
    std::vector<std::uint32_t> out;
    auto c = o.cursor();
    for (bool ok = c->first(); ok; ok = c->next()) out.push_back(c->recno());
    o.endAccess();
    return out;
}

// Walks from last to first and turns the result round, so it must equal what sequence returns.
// This catches errors in stepping back that a forward walk can't show.
std::vector<std::uint32_t> sequenceBack(OrderFile& o) {
    o.beginAccess(false);
    std::vector<std::uint32_t> out;
    auto c = o.cursor();
    for (bool ok = c->last(); ok; ok = c->prev()) out.push_back(c->recno());
    o.endAccess();
    std::reverse(out.begin(), out.end());
    return out;
}

TEST(CdxOrderBag, OpensAForeignFileAsOrders) {
    const auto expected = cdxtest::readExpectedOrders(cdxtest::fixture("cdxpeople.expected.txt"));
    TempDir dir;
    // The bag is opened on a copy, which leaves the shared fixture as it is for the other tests.
    const std::string path = cdxtest::copyFixture(dir, "cdxpeople.cdx");
    CdxEngine engine;
    EXPECT_EQ(engine.name(), "CDXDBE");
    EXPECT_EQ(engine.extension(), ".CDX");
    EXPECT_TRUE(engine.multipleOrders());
    auto bag = engine.open(path, BagOpen{});
    ASSERT_EQ(bag->count(), 5);
    // Tag names are found regardless of case, and an unknown name gives -1.
    EXPECT_EQ(bag->find("datname"), 4);
    EXPECT_EQ(bag->find("none"), -1);
    const std::map<std::string, char> types{
        {"NAME", 'C'}, {"AMOUNT", 'N'}, {"DAT", 'D'}, {"CODE", 'N'}, {"DATNAME", 'C'}};
    for (int i = 0; i < bag->count(); ++i) {
        OrderFile& o = bag->order(i);
        const auto& e = expected[static_cast<std::size_t>(i)];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(o.info().tagName, e.name);
        EXPECT_EQ(o.info().keyText, e.key);
        EXPECT_EQ(o.info().forText, e.forText);
        EXPECT_EQ(o.info().unique, e.unique);
        EXPECT_EQ(o.info().descending, e.descending);
        EXPECT_EQ(o.info().keyType, '?');  // the file does not say; the order layer tells
        static_cast<CdxOrder&>(o).setKeyType(types.at(e.name));
        EXPECT_EQ(o.info().keyType, types.at(e.name));
        EXPECT_EQ(sequence(o), e.recnos);
        EXPECT_EQ(sequenceBack(o), e.recnos);
        o.beginAccess(false);
        EXPECT_EQ(o.keyCount(), e.recnos.size());
        o.endAccess();
    }
}

TEST(CdxOrderBag, InfersTheKeyTypeOfForeignTagsForReading) {
    auto bag = CdxOrderBag::open(cdxtest::fixture("cdxpeople.cdx"), BagOpen{true, true});
    // Before the order layer names the type, keys still decode correctly (the pad byte is inferred).
    OrderFile& dat = bag->order(2);
    std::string k;
    // A date can be encoded although no setKeyType call has been made on this order.
    ASSERT_TRUE(dat.encodeKey(Value(Date{2451545}), false, k));
    dat.beginAccess(false);
    auto c = dat.cursor();
    ASSERT_TRUE(c->first());
    // Date keys are encoded like numbers, so the first eight key bytes read back as the day
    // number.
    const double top = CdxKey::decodeNumber(reinterpret_cast<const std::uint8_t*>(c->key().data()));
    EXPECT_GT(top, 2440000.0);  // descending: the latest date first
    dat.endAccess();
    // Asking for write access raises an error at once, before any change is tried.
    EXPECT_THROW(dat.beginAccess(true), BreakException);  // read-only file
}

TEST(CdxOrderBag, SeeksInAscendingAndDescendingOrders) {
    TempDir dir;
    auto bag = CdxOrderBag::create(dir.file("s.cdx"), BagOpen{});
    for (bool desc : {false, true}) {
        SCOPED_TRACE(desc);
        OrderInfo info;
        info.tagName = desc ? "D" : "A";
        info.keyText = "NAME";
        info.keyType = 'C';
        info.keyLength = 6;
        info.descending = desc;
        OrderFile& o = bag->create(info);
        std::vector<std::string> keys{"ANT   ", "BEE   ", "BEE   ", "BEETLE", "CAT   "};
        std::vector<std::uint32_t> recs{5, 1, 4, 2, 3};
        // A build takes its entries in the order's own sequence. A descending order therefore gets
        // them reversed, record numbers of equal keys included: 3, 2, 4, 1, 5.
        if (desc) {
            std::reverse(keys.begin(), keys.end());
            std::reverse(recs.begin(), recs.end());
        }
        VectorEntryStream stream(keys, recs);
        // Write access stays open until the end of the round, because the inserts and removes
        // further down need it too.
        o.beginAccess(true);
        o.build(stream);
        auto c = o.cursor();
        // With after set, the seek goes past the entries that match the prefix. For "BEE" that
        // leads ascending from 1, 4 and 2 to CAT, record 3, and descending to ANT, record 5.
        // Without a match the cursor stands on the next entry in sequence: "Z" has none ascending,
        // but descending it stops at CAT, the first one.
        struct Case {
            std::string prefix;
            bool after;
            std::uint32_t asc, des;  // recno found (0: off the order)
        } cases[] = {
            {"BEE", false, 1, 2}, {"BEE", true, 3, 5}, {"BEE   ", false, 1, 4}, {"B", false, 1, 2},
            {"A", true, 1, 0},    {"Z", false, 0, 3},  {"", false, 5, 3},       {"AN", false, 5, 5},
        };
        for (const auto& t : cases) {
            const bool ok = c->seek(t.prefix, t.after);
            EXPECT_EQ(ok ? c->recno() : 0u, desc ? t.des : t.asc) << "'" << t.prefix << "' after " << t.after;
        }
        // seekEntry finds an entry, or stands where it would be.
        EXPECT_TRUE(c->seekEntry("BEE   ", 4));
        EXPECT_TRUE(c->next());
        EXPECT_EQ(c->recno(), desc ? 1u : 2u);
        // Record 3 would lie between the two BEE entries 1 and 4. The cursor stops at the entry
        // that follows this place in sequence: 4 when ascending, 1 when descending.
        EXPECT_FALSE(c->seekEntry("BEE   ", 3));
        ASSERT_TRUE(c->valid());
        EXPECT_EQ(c->recno(), desc ? 1u : 4u);
        // A cursor stepped after a change finds its entry again.
        ASSERT_TRUE(c->seekEntry("BEE   ", 1));
        // The change touches both sides of the cursor. Ascending, the next entry was BEE with
        // record 4, which is gone, so the step has to reach BEETLE, record 2; descending it goes
        // on to ANT, record 5.
        o.insert("AAA   ", 9);
        o.remove("BEE   ", 4);
        ASSERT_TRUE(c->next());
        EXPECT_EQ(c->recno(), desc ? 5u : 2u);
        // fraction is monotone from 0 to 1, and goFraction lands on the ends.
        double last = -1.0;
        // Starting from -1.0 lets a first fraction of 0 pass the strict comparison.
        for (bool ok = c->first(); ok; ok = c->next()) {
            const double f = c->fraction();
            EXPECT_GT(f, last);
            last = f;
        }
        EXPECT_DOUBLE_EQ(last, 1.0);
        // The order now runs from AAA, record 9, to CAT, record 3, and the ends are swapped when
        // descending.
        ASSERT_TRUE(c->goFraction(0.0));
        EXPECT_EQ(c->recno(), desc ? 3u : 9u);
        ASSERT_TRUE(c->goFraction(1.0));
        EXPECT_EQ(c->recno(), desc ? 9u : 3u);
        o.endAccess();
    }
}

TEST(CdxOrderBag, EncodesKeysOfEveryType) {
    TempDir dir;
    auto bag = CdxOrderBag::create(dir.file("k.cdx"), BagOpen{});
    // A value of the wrong type makes encodeKey return false instead of raising an error. The
    // prefix flag leaves a character key unpadded, so "ab" can match longer keys; numbers and
    // dates come out at full length either way.
    struct Case {
        char type;
        int len;
        Value v;
        bool prefix;
        bool ok;
        std::string bytes;
    } cases[] = {
        {'C', 5, Value("ab"), false, true, "ab   "},
        {'C', 5, Value("ab"), true, true, "ab"},
        {'C', 3, Value("abcdef"), false, true, "abc"},
        {'C', 5, Value(1.0), false, false, ""},
        {'N', 12, Value(42.0), false, true, std::string("\xC0\x45\0\0\0\0\0\0", 8)},
        {'N', 12, Value("42"), false, false, ""},
        {'D', 8, Value(Date{2451545}), true, true, std::string("\xC1\x42\xB4\x2C\x80\0\0\0", 8)},
        {'D', 8, Value(1.0), false, false, ""},
        {'L', 1, Value(true), false, true, "T"},
        {'L', 1, Value(0.0), false, false, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        OrderInfo info;
        info.tagName = "T" + std::to_string(n++);
        info.keyText = "X";
        info.keyType = c.type;
        info.keyLength = c.len;
        OrderFile& o = bag->create(info);
        std::string out;
        EXPECT_EQ(o.encodeKey(c.v, c.prefix, out), c.ok) << c.type;
        if (c.ok) {
            EXPECT_EQ(out, c.bytes) << c.type;
        }
        // The declared length, 12 for the number cases, gives way to the eight bytes of an encoded
        // double.
        if (c.type == 'N' || c.type == 'D') {
            EXPECT_EQ(o.info().keyLength, 8);
        }
    }
    OrderInfo tooLong;
    tooLong.tagName = "LONG";
    tooLong.keyType = 'C';
    tooLong.keyLength = 241;
    // A length the bag can't hold is an error at creation, not a silent cut to a shorter key.
    const auto err = cdxtest::raisedError([&] { bag->create(tooLong); });
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->genCode, XPP_ERR_KEY_LEN);
}

TEST(CdxOrderBag, SharedBagsSeeEachOthersChanges) {
    TempDir dir;
    const std::string path = dir.file("shared.cdx");
    auto a = CdxOrderBag::create(path, BagOpen{});
    OrderInfo info;
    info.tagName = "NAME";
    info.keyText = "NAME";
    info.keyType = 'C';
    info.keyLength = 4;
    OrderFile& oa = a->create(info);
    auto b = CdxOrderBag::open(path, BagOpen{});
    ASSERT_EQ(b->count(), 1);
    OrderFile& ob = b->order(0);
    static_cast<CdxOrder&>(ob).setKeyType('C');
    // Reading the empty order first gives the second bag a state of its own, which it must later
    // notice to be out of date.
    EXPECT_TRUE(sequence(ob).empty());
    const auto before = ob.version();
    oa.beginAccess(true);
    // 300 records fall on 97 different keys, K100 to K196, so each key has three or four entries
    // told apart by record number.
    for (std::uint32_t r = 1; r <= 300; ++r) oa.insert("K" + std::to_string(100 + r % 97), r);
    oa.endAccess();
    // The new version is read after beginAccess, within the bracket in which the second bag has to
    // see the first one's changes.
    ob.beginAccess(false);
    EXPECT_GT(ob.version(), before);
    EXPECT_EQ(ob.keyCount(), 300u);
    ob.endAccess();
    EXPECT_EQ(sequence(ob), sequence(oa));
}

// The order layer's part, for the test: which entries each tag must hold for a set of records.
struct Rec {
    std::string name;
    double amount;
    std::int32_t dat;
    bool flag;
    int code;
};

// One tag as the test expects it: its definition and the function that makes its key from a
// record. Position in the list of models must match position in the bag, and len must fit the keys
// that the function returns.
struct TagModel {
    std::string name;
    char type;
    int len;
    bool unique, descending, hasFor;
    std::string (*key)(const Rec&);
};

// Cuts or pads to 10 bytes, the length that tags using this function declare.
std::string nameKey(const Rec& r) {
    return CdxKey::character(r.name, 10);
}
std::string amountKey(const Rec& r) {
    auto k = CdxKey::number(r.amount);
    return std::string(reinterpret_cast<const char*>(k.data()), 8);
}
std::string datKey(const Rec& r) {
    auto k = CdxKey::date(r.dat);
    return std::string(reinterpret_cast<const char*>(k.data()), 8);
}
std::string codeKey(const Rec& r) {
    auto k = CdxKey::number(r.code);
    return std::string(reinterpret_cast<const char*>(k.data()), 8);
}

using EntrySet = std::set<std::pair<std::string, std::uint32_t>>;

// Works out the entries from scratch. The filter comes before the uniqueness check, so a record
// that is filtered out doesn't claim a key. The map runs by record number, so the lowest one holds
// a unique key: with code 7 in records 3 and 9 only record 3 is entered, and deleting it brings
// record 9 in.
EntrySet entriesOf(const TagModel& t, const std::map<std::uint32_t, Rec>& recs) {
    EntrySet out;
    std::set<std::string> seen;
    for (const auto& [n, r] : recs) {
        if (t.hasFor && !r.flag) continue;
        const std::string k = t.key(r);
        if (t.unique && !seen.insert(k).second) continue;
        out.insert({k, n});
    }
    return out;
}

std::vector<std::uint32_t> expectedSequence(const TagModel& t, const EntrySet& e) {
    std::vector<std::uint32_t> out;
    for (const auto& [k, r] : e) out.push_back(r);
    // Reversing the whole list also makes equal keys run from the highest record number to the
    // lowest.
    if (t.descending) std::reverse(out.begin(), out.end());
    return out;
}

TEST(CdxOrderBag, RandomizedMaintenanceOfSeveralTags) {
    TempDir dir;
    const std::string path = dir.file("m.cdx");
    std::vector<TagModel> tags{
        {"NAME", 'C', 10, false, false, false, nameKey},
        {"AMOUNT", 'N', 12, false, true, false, amountKey},
        {"DAT", 'D', 8, false, false, true, datKey},
        {"CODE", 'N', 5, true, false, false, codeKey},
    };
    std::map<std::uint32_t, Rec> recs;
    // The fixed seed makes a failing step come up again at the same place.
    std::mt19937 rng(2024);
    auto randomRec = [&] {
        Rec r;
        r.name = std::string(1 + rng() % 6, 'A');
        for (auto& ch : r.name) ch = static_cast<char>('A' + rng() % 5);
        // Quarters from -50 to 49.75 are exact as doubles and cover negative keys and zero.
        r.amount = static_cast<double>(static_cast<int>(rng() % 400) - 200) / 4.0;
        // About one record in ten has day 0, whose key equals that of the number zero and sorts
        // before the real dates.
        r.dat = rng() % 10 == 0 ? 0 : 2451545 + static_cast<std::int32_t>(rng() % 300);
        r.flag = rng() % 2;
        // Forty codes for 200 and more records make collisions common, which the unique tag
        // depends on for its test.
        r.code = static_cast<int>(rng() % 40);
        return r;
    };
    auto bag = CdxOrderBag::create(path, BagOpen{});
    // Creates the tag, or replaces one of the same name, and bulk builds it from the current
    // records. The stream has to follow the order's sequence, hence the reversal for a descending
    // tag. The reference returned belongs to the bag.
    auto createTag = [&](const TagModel& t) -> OrderFile& {
        OrderInfo info;
        info.tagName = t.name;
        info.keyText = t.name;
        info.forText = t.hasFor ? "FLAG" : "";
        info.keyType = t.type;
        info.keyLength = t.len;
        info.unique = t.unique;
        info.descending = t.descending;
        OrderFile& o = bag->create(info);
        const EntrySet e = entriesOf(t, recs);
        std::vector<std::string> keys;
        std::vector<std::uint32_t> rs;
        for (const auto& [k, r] : e) {
            keys.push_back(k);
            rs.push_back(r);
        }
        if (t.descending) {
            std::reverse(keys.begin(), keys.end());
            std::reverse(rs.begin(), rs.end());
        }
        VectorEntryStream s(keys, rs);
        o.beginAccess(true);
        o.build(s);
        o.endAccess();
        return o;
    };
    // These records exist before the tags, so the first content comes from bulk builds; later
    // changes go through insert and remove.
    for (std::uint32_t n = 1; n <= 200; ++n) recs[n] = randomRec();
    for (const auto& t : tags) createTag(t);
    std::uint32_t nextRec = 201;
    // Compares number, names and full sequences of the orders with the model. The negative steps
    // passed after the loop mark the final checks in the messages.
    auto checkAll = [&](int step) {
        ASSERT_EQ(bag->count(), static_cast<int>(tags.size()));
        for (std::size_t i = 0; i < tags.size(); ++i) {
            OrderFile& o = bag->order(static_cast<int>(i));
            ASSERT_EQ(o.info().tagName, tags[i].name);
            const auto want = expectedSequence(tags[i], entriesOf(tags[i], recs));
            ASSERT_EQ(sequence(o), want) << tags[i].name << " at step " << step;
        }
    };
    for (int step = 0; step < 1500; ++step) {
        // Taken before the record changes, because the entries to remove and insert are the
        // difference between the two states.
        std::vector<EntrySet> before;
        for (const auto& t : tags) before.push_back(entriesOf(t, recs));
        const int what = static_cast<int>(rng() % 10);
        // Four steps in ten append, four change a record and two delete one. An empty table forces
        // an append, as the other branches take rng() modulo the number of records.
        if (what < 4 || recs.empty()) {
            recs[nextRec++] = randomRec();
        } else if (what < 8) {
            auto it = recs.begin();
            std::advance(it, static_cast<long>(rng() % recs.size()));
            it->second = randomRec();
        } else {
            auto it = recs.begin();
            std::advance(it, static_cast<long>(rng() % recs.size()));
            recs.erase(it);
        }
        for (std::size_t i = 0; i < tags.size(); ++i) {
            OrderFile& o = bag->order(static_cast<int>(i));
            const EntrySet after = entriesOf(tags[i], recs);
            o.beginAccess(true);
            // Removing comes first. When a unique key passes from one record to another, the old
            // entry is gone before the new one goes in under the same key.
            for (const auto& e : before[i])
                if (!after.count(e)) {
                    ASSERT_TRUE(o.remove(e.first, e.second));
                }
            for (const auto& e : after)
                if (!before[i].count(e)) o.insert(e.first, e.second);
            o.endAccess();
        }
        if (step % 50 == 0) checkAll(step);
        if (step == 500) {
            // Replace a tag in place: same position, same object, new definition.
            OrderFile* old = &bag->order(1);
            // The key changes from eight binary bytes to ten characters, and the direction and
            // filter change too. The key text is stored as given and isn't evaluated here; the
            // entries come from nameKey.
            tags[1] = {"AMOUNT", 'C', 10, false, true, true, nameKey};
            OrderFile& o = createTag(tags[1]);
            // Callers may hold on to the order object, so a replacement keeps its address and
            // changes the content.
            EXPECT_EQ(&o, old);
            EXPECT_EQ(o.info().keyText, "AMOUNT");
            EXPECT_EQ(o.info().forText, "FLAG");
            checkAll(step);
        }
        if (step == 1000) {
            // Destroying the first tag moves the others down by one, which erasing the first model
            // mirrors. The tag added next goes to the end.
            EXPECT_TRUE(bag->destroy("name"));
            tags.erase(tags.begin());
            checkAll(step);
            tags.push_back({"NAME2", 'C', 10, true, true, false, nameKey});
            createTag(tags.back());
            checkAll(step);
        }
    }
    checkAll(-1);
    // Equal sequences alone would not show a damaged tree, so its structure is checked separately.
    for (int i = 0; i < bag->count(); ++i) static_cast<CdxOrder&>(bag->order(i)).tree().verify();
    // The first bag is closed before the file is opened again, so the last comparison rests on
    // what was written out.
    bag.reset();
    // Everything is on disk.
    auto again = CdxOrderBag::open(path, BagOpen{});
    bag = std::move(again);
    // The key type is not kept in the file and has to be named again after opening.
    for (std::size_t i = 0; i < tags.size(); ++i)
        static_cast<CdxOrder&>(bag->order(static_cast<int>(i))).setKeyType(tags[i].type);
    checkAll(-2);
}

}  // namespace
}  // namespace xpp

namespace xpp {
namespace {

TEST(CdxEngine, IsRegisteredAsAnOrderComponent) {
    // The engine is found regardless of case. The test doesn't own the pointer and must not delete
    // it.
    OrderEngine* e = orderEngine("cdxdbe");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name(), "CDXDBE");
    TempDir dir;
    auto bag = e->create(dir.file("r.cdx"), BagOpen{false, false});
    EXPECT_EQ(bag->count(), 0);
    // Destroying an unknown tag reports false and raises nothing.
    EXPECT_FALSE(bag->destroy("none"));
}

}  // namespace
}  // namespace xpp

namespace xpp {
namespace {

TEST(CdxOrderBag, UpdatesAForeignFileInPlace) {
    const auto expected = cdxtest::readExpectedOrders(cdxtest::fixture("cdxpeople.expected.txt"));
    TempDir dir;
    const std::string path = cdxtest::copyFixture(dir, "cdxpeople.cdx");
    std::vector<std::pair<std::string, std::uint32_t>> model;  // DATNAME entries in order
    {
        // The inner scope closes the bag, so the checks below read the changed file afresh.
        auto bag = CdxOrderBag::open(path, BagOpen{});
        auto& o = static_cast<CdxOrder&>(bag->order(4));
        o.setKeyType('C');
        o.beginAccess(true);
        auto c = o.cursor();
        // The keys are copied because the model outlives both cursor and bag.
        for (bool ok = c->first(); ok; ok = c->next()) model.emplace_back(std::string(c->key()), c->recno());
        // Remove every third entry and add new ones between the old keys.
        for (std::size_t i = 0; i < model.size(); i += 3)
            ASSERT_TRUE(o.remove(model[i].first, model[i].second));
        std::vector<std::pair<std::string, std::uint32_t>> kept;
        for (std::size_t i = 0; i < model.size(); ++i)
            if (i % 3 != 0) kept.push_back(model[i]);
        for (std::uint32_t r = 3001; r <= 3400; ++r) {
            // Source keys are picked from the growing list, so a key made here can be picked
            // again. Its record number is new in each pass, which keeps the added pairs distinct.
            std::string k = kept[(r * 37) % kept.size()].first;
            // Changing one byte far into the key keeps its long prefix, so the new entry lands
            // near its source instead of at the end of the order. The key must have at least 28
            // bytes.
            k[27] = 'Z';
            o.insert(k, r);
            kept.emplace_back(k, r);
        }
        // Key and then record number is the sequence of this ascending tag.
        std::sort(kept.begin(), kept.end());
        model = kept;
        o.tree().verify();
        o.endAccess();
    }
    auto bag = CdxOrderBag::open(path, BagOpen{});
    ASSERT_EQ(bag->count(), 5);
    static_cast<CdxOrder&>(bag->order(0)).setKeyType('C');
    EXPECT_EQ(sequence(bag->order(0)), expected[0].recnos);  // the other tags are untouched
    OrderFile& o = bag->order(4);
    static_cast<CdxOrder&>(o).setKeyType('C');
    std::vector<std::uint32_t> want;
    for (const auto& e : model) want.push_back(e.second);
    EXPECT_EQ(sequence(o), want);
}

}  // namespace
}  // namespace xpp

namespace xpp {
namespace {

TEST(CdxOrderBag, ConcurrentWritersThroughSeparateBagsNeverLoseOrBreakEntries) {
    TempDir dir;
    // The tags are created and the bag is closed before the writers open the file for themselves.
    const std::string path = dir.file("busy.cdx");
    {
        auto bag = CdxOrderBag::create(path, BagOpen{});
        OrderInfo info;
        info.tagName = "N";
        info.keyText = "N";
        info.keyType = 'N';
        info.keyLength = 8;
        bag->create(info);
        info.tagName = "C";
        info.keyType = 'C';
        info.keyLength = 12;
        info.descending = true;
        bag->create(info);
    }
    constexpr int kEach = 1200;
    // The writers share nothing but the file. Their record numbers, from 1 and from 100001, don't
    // overlap, while their keys are the same, so both keep changing the same parts of the trees.
    auto writer = [&](std::uint32_t base) {
        auto bag = CdxOrderBag::open(path, BagOpen{});
        auto& n = static_cast<CdxOrder&>(bag->order(0));
        auto& c = static_cast<CdxOrder&>(bag->order(1));
        n.setKeyType('N');
        c.setKeyType('C');
        std::string k;
        for (int i = 0; i < kEach; ++i) {
            // One write access begun through the first order brackets the changes to both, so a
            // pass of one writer ends before the other begins its own.
            n.beginAccess(true);
            n.encodeKey(Value(double((i * 7919) % 1000)), false, k);
            n.insert(k, base + static_cast<std::uint32_t>(i));
            c.encodeKey(Value("K" + std::to_string((i * 31) % 500)), false, k);
            c.insert(k, base + static_cast<std::uint32_t>(i));
            // Takes out the entry made three passes earlier by computing its key again. The first
            // removal is for pass 0, at i = 3. It fails if the other writer's changes have lost
            // the entry.
            if (i % 3 == 0 && i >= 3) {
                n.encodeKey(Value(double(((i - 3) * 7919) % 1000)), false, k);
                EXPECT_TRUE(n.remove(k, base + static_cast<std::uint32_t>(i - 3)));
            }
            n.endAccess();
        }
    };
    std::thread a(writer, 1), b(writer, 100001);
    // Both joins come before the file is checked, and path must outlive the threads, which use it
    // by reference.
    a.join();
    b.join();
    auto bag = CdxOrderBag::open(path, BagOpen{true, true});
    std::size_t removedEach = 0;
    // Repeats the writer's condition: i runs from 3 to 1197 in steps of 3, which is 399 removals
    // per writer. The number order then holds 2 * (1200 - 399) = 1602 entries and the character
    // order, which loses none, 2400.
    for (int i = 3; i < kEach; i += 3) ++removedEach;
    for (int i = 0; i < 2; ++i) {
        auto& o = static_cast<CdxOrder&>(bag->order(i));
        o.setKeyType(i == 0 ? 'N' : 'C');
        o.beginAccess(false);
        o.tree().verify();
        EXPECT_EQ(o.keyCount(), i == 0 ? 2 * (kEach - removedEach) : 2u * kEach);
        o.endAccess();
        // Walking the order must meet as many entries as keyCount reports, so a break in the links
        // between pages shows up here.
        EXPECT_EQ(sequence(o).size(), i == 0 ? 2 * (kEach - removedEach) : 2u * kEach);
    }
}

}  // namespace
}  // namespace xpp
