// A randomized test of navigation against a model: moves, seeks, scopes, filters, SET DELETED, replaces,
// deletes, recalls, appends, scans (DBEVAL, LOCATE, CONTINUE) and closes on a table with five orders (one
// with a FOR condition, descending ones, UNIQUE ones), on DBFNTX, DBFCDX and FOXCDX. Position, EOF, BOF,
// FOUND() and the controlling order's key count are compared after every step; every order is checked against
// the table's keys after every close. Fixed seeds: a failure names its seed and step.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <sstream>

#include "platform/dbe/db_eval.h"
#include "platform/dbe/filter_functions.h"
#include "platform/dbe/locate.h"
#include "platform/dbe/order_functions.h"
#include "platform/sys/settings.h"
#include "tests/platform/dbe/navigation_test_support.h"

namespace xpp {
namespace {

using navtest::ModelEntry;
using navtest::NavTest;
using navtest::OrderSpec;
using navtest::Row;

// Conditions used as filters, FOR and WHILE clauses: the same test on a model row and on the current record.
struct Condition {
    // The text goes to dbSetFilter() and into the step's log, while the test decides for the model
    // and inside the code block. Text and test must say the same.
    const char* text;
    bool (*test)(const Row&);
};

const Condition kConditions[] = {
    {"NUM % 3 != 0", [](const Row& r) { return r.num % 3 != 0; }},
    {"FLAG", [](const Row& r) { return r.flag; }},
    {"NUM < 25", [](const Row& r) { return r.num < 25; }},
    {"NUM > 10 .AND. !FLAG", [](const Row& r) { return r.num > 10 && !r.flag; }},
};

// The deleted flag is not filled in here, so a condition that tested it could not be judged on the
// current record.
Row currentRow() {
    return {rtrim(fieldGet(1).str()), long(fieldGet(2).num()), fieldGet(3).log()};
}

// The index is captured by value, so the block stays valid after this call, as a filter or a
// LOCATE that CONTINUE takes up again later. The fields are read anew at each evaluation.
Value conditionBlock(int c) {
    return makeBlock([c](std::span<const Value>) { return Value(kConditions[c].test(currentRow())); });
}

// The table as the model sees it: records, the controlling order with its scopes, the filter, the position.
struct Model {
    bool cdx = false;
    std::vector<OrderSpec> orders;
    std::vector<Row> rows;
    int focus = 0;                                        // 1-based index into orders; 0: natural order
    // Indexed by focus - 1. An order keeps its scopes while another one controls, so a change of
    // focus must not clear them.
    std::vector<std::optional<std::string>> top, bottom;  // per order, as model key prefixes
    int filter = -1;                                      // index into kConditions
    bool hideDeleted = false;                             // SET DELETED
    // A record number from 1 to count(), or count() + 1 at EOF. Only stand() should set it during
    // moves, so that it agrees with eof.
    std::uint32_t pos = 1;
    bool eof = false, bof = false, found = false;
    bool located = false;
    // The clauses of the last LOCATE, as indexes into kConditions for CONTINUE; -1 means no such
    // clause.
    int locateFor = -1, locateWhile = -1;

    std::uint32_t count() const { return std::uint32_t(rows.size()); }
    const Row& row(std::uint32_t r) const { return rows[r - 1]; }
    // Needs a controlling order: at focus 0 the index would wrap round to a huge one. Callers test
    // focus first.
    const OrderSpec& order() const { return orders[std::size_t(focus - 1)]; }
    // Filter and SET DELETED only. Scopes are left to inScope(), because they need an entry of the
    // controlling order.
    bool visible(std::uint32_t r) const {
        if (hideDeleted && row(r).deleted) return false;
        return filter < 0 || kConditions[filter].test(row(r));
    }

    // Entry-order comparison of a key with a scope or seek prefix over the prefix's length.
    int comparePrefix(const std::string& key, const std::string& prefix) const {
        // Only the key's first prefix.size() characters take part: "AB1" against "AB" gives 0. The
        // result is brought to -1, 0 or 1 and its sign turned for descending orders, so a negative
        // answer means "stands earlier in the order", not "is smaller".
        int c = key.compare(0, prefix.size(), prefix);
        c = c < 0 ? -1 : (c > 0 ? 1 : 0);
        return order().descending ? -c : c;
    }
    bool inScope(const ModelEntry& e) const {
        const std::size_t o = std::size_t(focus - 1);
        // Both ends belong to the scope and count in entry order. In a descending order with top
        // 30 and bottom 10, 35 stands before the top and is out, while 30, 20 and 10 are in.
        return (!top[o] || comparePrefix(e.key, *top[o]) >= 0) &&
               (!bottom[o] || comparePrefix(e.key, *bottom[o]) <= 0);
    }
    // Built from the rows at every call, so a replace or an append needs no upkeep of the model's
    // orders.
    std::vector<ModelEntry> entries() const { return navtest::modelEntries(order(), cdx, rows); }
    bool shown(const ModelEntry& e) const { return inScope(e) && visible(e.recno); }

    // The records the area shows, in the controlling order.
    std::vector<std::uint32_t> sequence() const {
        std::vector<std::uint32_t> out;
        if (focus == 0) {
            for (std::uint32_t r = 1; r <= count(); ++r)
                if (visible(r)) out.push_back(r);
        } else {
            for (const auto& e : entries())
                if (shown(e)) out.push_back(e.recno);
        }
        return out;
    }
    // Where record r stands in the controlling order's entries: moves forward look from `after` on, moves
    // back before `before`.
    void place(const std::vector<ModelEntry>& es, std::uint32_t r, std::size_t& after,
               std::size_t& before) const {
        // A record with an entry of its own is left on either side: forward from i + 1, backward
        // from below i.
        for (std::size_t i = 0; i < es.size(); ++i)
            if (es[i].recno == r) {
                after = i + 1;
                before = i;
                return;
            }
        // The record has no entry in this order, for instance because a FOR condition leaves it
        // out, yet the pointer can stand on it after a goto or a replace. It needs a place from
        // which to move on.
        const ModelEntry me{navtest::modelKey(order(), row(r)), r};
        if (order().unique)
            for (std::size_t i = 0; i < es.size(); ++i)
                if (es[i].key == me.key) {
                    // In a UNIQUE order such a record stands where the entry with its key stands,
                    // so a move forward passes that entry instead of stopping on it.
                    after = i + 1;
                    before = i;
                    return;
                }
        // Otherwise the place is the first entry that sorts after the record. With entries A and C
        // and a record keyed B, lb is 1: forward starts at C, backward at A.
        std::size_t lb = 0;
        while (lb < es.size() && !navtest::entryLess(order(), cdx, me, es[lb])) ++lb;
        after = before = lb;
    }
    // Answers 0 when no shown record follows, which stand() turns into EOF. The record r must
    // exist, as place() may read its row; skip() does not call this at EOF.
    std::uint32_t nextFrom(std::uint32_t r) const {
        if (focus == 0) {
            for (std::uint32_t x = r + 1; x <= count(); ++x)
                if (visible(x)) return x;
            return 0;
        }
        auto es = entries();
        std::size_t after, before;
        place(es, r, after, before);
        for (std::size_t i = after; i < es.size(); ++i)
            if (shown(es[i])) return es[i].recno;
        return 0;
    }
    std::uint32_t prevFrom(std::uint32_t r) const {
        if (focus == 0) {
            // The unsigned counter ends at 0 and never goes below it, because r is at least 1.
            for (std::uint32_t x = r - 1; x >= 1; --x)
                if (visible(x)) return x;
            return 0;
        }
        auto es = entries();
        std::size_t after, before;
        place(es, r, after, before);
        // The test comes before the decrement, so the body sees before - 1 down to 0, and a place
        // of 0 gives no pass at all.
        for (std::size_t i = before; i-- > 0;)
            if (shown(es[i])) return es[i].recno;
        return 0;
    }
    // Whether a scan may begin on record r itself. Beyond visible(), the record needs an entry in
    // the controlling order, and that entry must lie in the scope.
    bool letThrough(std::uint32_t r) const {
        if (!visible(r)) return false;
        if (focus == 0) return true;
        for (const auto& e : entries())
            if (e.recno == r) return inScope(e);
        return false;
    }

    void stand(std::uint32_t r) {
        // Record 0 and anything past the last record are the same place: EOF, at count() + 1. With
        // 40 records, goto 0 and goto 41 both give position 41.
        eof = r == 0 || r > count();
        pos = eof ? count() + 1 : r;
    }
    void goTop() {
        auto s = sequence();
        found = false;
        stand(s.empty() ? 0 : s.front());
        // With nothing to show, BOF and EOF are both true.
        bof = s.empty();
    }
    void goBottom() {
        auto s = sequence();
        found = false;
        stand(s.empty() ? 0 : s.back());
        bof = s.empty();
    }
    // A goto asks neither filter, scope nor SET DELETED, so the pointer may rest on a hidden
    // record; the next move starts from there through place().
    void goTo(std::uint32_t r) {
        found = false;
        bof = false;
        stand(r);
    }
    void skip(long n) {
        found = false;
        // A skip of 0 clears FOUND() but leaves BOF and the position alone.
        if (n == 0) return;
        bof = false;
        if (n > 0) {
            // Stops at the first EOF, so a count larger than what is left costs no further steps.
            for (long i = 0; i < n && !eof; ++i) stand(nextFrom(pos));
            return;
        }
        for (long i = 0; i > n; --i) {
            std::uint32_t r;
            // The first step back from EOF lands on the last shown record and counts as one step.
            if (eof) {
                auto s = sequence();
                r = s.empty() ? 0 : s.back();
            } else {
                r = prevFrom(pos);
            }
            // Nothing lies before: the pointer goes to the first shown record with BOF set, and
            // the remaining steps are dropped. In the sequence 4, 2, 9 a skip of -2 from 2 reaches
            // 4, then finds nothing and stays on 4 with BOF. If no record is shown, EOF is set as
            // well.
            if (!r) {
                bof = true;
                auto s = sequence();
                stand(s.empty() ? 0 : s.front());
                return;
            }
            stand(r);
        }
    }
    void seek(const std::string& prefix, bool soft, bool last) {
        found = false;
        bof = false;
        // The search runs over shown entries alone, so neither a hit nor a soft landing can be
        // outside the scope or hidden by the filter.
        std::vector<ModelEntry> shownEntries;
        for (const auto& e : entries())
            if (shown(e)) shownEntries.push_back(e);
        // From the back, the first entry not beyond the prefix decides. If it matches, it is the
        // last match; if it stands earlier, there is no match, and the forward search below
        // settles where a soft seek lands.
        if (last)
            for (std::size_t i = shownEntries.size(); i-- > 0;)
                if (comparePrefix(shownEntries[i].key, prefix) <= 0) {
                    if (comparePrefix(shownEntries[i].key, prefix) == 0) {
                        found = true;
                        stand(shownEntries[i].recno);
                        return;
                    }
                    break;
                }
        // With keys A1, A2 and C1, prefix "A" finds A1 here, or A2 above when the last match is
        // asked for. Prefix "B" stops at C1: a soft seek stays there with FOUND() false, any other
        // goes to EOF.
        for (const auto& e : shownEntries)
            if (comparePrefix(e.key, prefix) >= 0) {
                found = comparePrefix(e.key, prefix) == 0;
                stand(found || soft ? e.recno : 0);
                return;
            }
        stand(0);
    }
    // The scan of DBEVAL, LOCATE and CONTINUE; answers the visited count, `hit` whether a FOR matched (the
    // scan then stops there when `stopAtMatch`).
    long scan(int forC, int whileC, long next, bool rest, bool stopAtMatch, bool& hit) {
        // A negative `next` means no count was given, and negative condition indexes mean no
        // clause.
        long visited = 0;
        hit = false;
        if (next == 0) return 0;  // visits nothing and stays, wherever the pointer stands
        // Only a scan without WHILE, count and REST starts at the top. The others start at the
        // current record, or at the next shown one if the current record is hidden.
        if (whileC < 0 && next < 0 && !rest)
            goTop();
        else if (!eof && !letThrough(pos))
            skip(1);
        for (;;) {
            // EOF has to be tested first, since row(pos) does not exist there. A record that fails
            // WHILE ends the scan without being counted.
            if (eof) break;
            if (next >= 0 && visited >= next) break;
            if (whileC >= 0 && !kConditions[whileC].test(row(pos))) break;
            ++visited;
            if (forC < 0 || kConditions[forC].test(row(pos))) {
                hit = true;
                if (stopAtMatch) break;
            }
            // The step follows each visit, before the count is tested. With a count of 2 from
            // record 5 in natural order, nothing hidden and no stop at a match, 5 and 6 are
            // visited and the pointer ends on 7.
            skip(1);
        }
        return visited;
    }
};

std::string modelPrefix(const OrderSpec& o, const Value& v) {
    // A number goes through modelKey() like the table's own keys, so both sides of comparePrefix()
    // have the same form. Text stays as given and may be shorter than a key.
    if (o.key == "NUM") return navtest::modelKey(o, {"", long(v.num()), true});
    return v.str().substr(0, 10);
}

class NavigationModelTest : public NavTest {
  protected:
    void run(std::uint32_t seed, int steps);
};

// Each step draws an operation, carries it out on the work area and on the model, and then
// compares the two. Its ASSERTs leave only this function, so the caller has to ask HasFailure().
void NavigationModelTest::run(std::uint32_t seed, int steps) {
    std::mt19937 rng(seed);
    // Gives 0 to n - 1, for n above 0. The generator's sequence is fixed by the C++ standard, and
    // the plain remainder keeps the draws the same everywhere. Adding, dropping or moving a draw
    // changes all later steps of a seed.
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const char* names[] = {"alpha", "Bravo", "CHARLIE", "delta", "Echo",
                           "fox",   "golf",  "Hotel",   "india", "Juliet"};
    auto randomRow = [&] {
        Row r;
        r.name = names[pick(10)];
        if (pick(3) == 0) r.name += std::to_string(pick(5));
        // Numbers run from -5 to 44 and names from a small set, so duplicate keys, which the
        // UNIQUE orders depend on, and negative keys come up often.
        r.num = pick(8) == 0 ? -pick(6) : pick(45);
        r.flag = pick(3) != 0;
        return r;
    };
    Model m;
    m.cdx = cdx();
    for (int i = 0; i < 40; ++i) m.rows.push_back(randomRow());
    create(m.rows);
    const OrderSpec specs[] = {
        {"TNAME", "NAME"},
        {"TNUMD", "NUM", false, true},
        {"TNUMF", "NUM", true},
        {"TNAMU", "NAME", false, false, true},
        {"TNUMUD", "NUM", true, true, true},
    };
    for (const auto& o : specs) addOrder(o);
    // The model's focus and ordSetFocus() are given the same number, so this list has to stand in
    // the order in which the engine counts its orders.
    m.orders = orders_;
    m.top.assign(m.orders.size(), std::nullopt);
    m.bottom.assign(m.orders.size(), std::nullopt);
    ordSetFocus(0);
    dbGoTop();
    m.focus = 0;
    m.goTop();

    auto scopeValue = [&](const OrderSpec& o) {
        // From -5 to 44, the range of the rows' numbers. The letters A to J below are the initials
        // of the ten names, case aside, and half of the texts get a second letter.
        if (o.key == "NUM") return Value::number(double(pick(50) - 5), 6, 0);
        std::string s(1, char('A' + pick(10)));
        if (pick(2)) s += char('A' + pick(26));
        return Value(s);
    };
    // Gives the count twice: as n for the model, and as the Value for the engine. One draw in four
    // means no count, -1 and an empty Value; the others are 0 to 4, with 0 as a case of its own in
    // scan().
    auto optionalCount = [&](long& n) {
        int k = pick(4);
        n = k == 0 ? -1 : long(pick(5));
        return n < 0 ? Value() : Value(double(n));
    };
    for (int step = 0; step < steps; ++step) {
        std::ostringstream what;
        // The bounds below are the weights in percent: 18 for skip, 4 for top, 1 for SET DELETED,
        // and 5 for the skipper at the end.
        int op = pick(100);
        if (op < 18) {
            // Mostly -3 to 3; one in ten is -30 to 29, which often runs over an end of the table.
            long n = pick(10) == 0 ? long(pick(60)) - 30 : long(pick(7)) - 3;
            what << "skip " << n;
            dbSkip(n);
            m.skip(n);
        } else if (op < 22) {
            what << "top";
            dbGoTop();
            m.goTop();
        } else if (op < 26) {
            what << "bottom";
            dbGoBottom();
            m.goBottom();
        } else if (op < 32) {
            // From 0 to count() + 1, so both numbers that name no record are tried too.
            std::uint32_t r = std::uint32_t(pick(int(m.count()) + 2));
            what << "goto " << r;
            dbGoto(r);
            m.goTo(r);
        } else if (op < 40) {
            // Without a controlling order there is nothing to seek in. The step is dropped before
            // either side has changed, so skipping the comparison loses nothing.
            if (m.focus == 0) continue;
            const OrderSpec& o = m.order();
            Value v = scopeValue(o);
            bool soft = pick(2), last = pick(3) == 0;
            what << "seek " << (o.key == "NUM" ? std::to_string(long(v.num())) : v.str()) << " soft " << soft
                 << " last " << last;
            dbSeek(v, soft, last);
            m.seek(modelPrefix(o, v), soft, last);
        } else if (op < 46) {
            int f = pick(int(m.orders.size()) + 1);
            what << "focus " << f;
            ordSetFocus(f);
            // Neither the pointer nor FOUND() and BOF change with the order. The current record
            // may have no entry in the new one, which place() deals with.
            m.focus = f;
        } else if (op < 52) {
            if (m.focus == 0) continue;
            const OrderSpec& o = m.order();
            const std::size_t i = std::size_t(m.focus - 1);
            int which = pick(4);
            if (which == 3) {
                what << "clear scopes";
                dbClearScope();
                m.top[i].reset();
                m.bottom[i].reset();
            } else {
                Value v = scopeValue(o);
                // 1 sets the top, 2 the bottom and 255 both to the same value, which leaves the
                // entries that begin with it. Set singly, the ends can cross, and the scope is
                // then empty.
                int sel = which == 0 ? 1 : (which == 1 ? 2 : 255);
                what << "scope " << sel << " " << (o.key == "NUM" ? std::to_string(long(v.num())) : v.str());
                dbSetScope(sel, v);
                if (sel != 2) m.top[i] = modelPrefix(o, v);
                if (sel != 1) m.bottom[i] = modelPrefix(o, v);
            }
        } else if (op < 56) {
            // From -2 to 3: two draws in six clear the filter, the others choose one of the four
            // conditions.
            int f = pick(int(std::size(kConditions)) + 2) - 2;
            if (f < 0) {
                what << "clear filter";
                dbClearFilter();
                m.filter = -1;
            } else {
                what << "filter " << kConditions[f].text;
                dbSetFilter(conditionBlock(f), kConditions[f].text);
                // Setting a filter does not move the pointer, even if the current record no longer
                // passes.
                m.filter = f;
            }
        } else if (op < 57) {
            bool on = pick(2);
            what << "set deleted " << on;
            set(SET_DELETED, Value(on));
            m.hideDeleted = on;
        } else if (op < 60) {
            // At EOF pos is count() + 1, and rows[pos - 1] would lie behind the last row.
            if (m.eof) continue;
            bool del = pick(3) != 0;
            what << (del ? "delete " : "recall ") << m.pos;
            if (del)
                dbDelete();
            else
                dbRecall();
            m.rows[m.pos - 1].deleted = del;
        } else if (op < 68) {
            if (m.eof) continue;
            Row fresh = randomRow();
            Row& r = m.rows[m.pos - 1];
            // A bit mask from 1 to 7: 1 is the name, 2 the number, 4 the flag. With 5, name and
            // flag are replaced and the number stays.
            int which = pick(7) + 1;
            if (which & 1) r.name = fresh.name;
            if (which & 2) r.num = fresh.num;
            if (which & 4) r.flag = fresh.flag;
            what << "replace " << which << " in " << m.pos << ": " << r.name << " " << r.num << " " << r.flag;
            // One field at a time, so a replace of several fields takes the orders through the
            // states in between. The pointer stays on the record even where its key moves or its
            // entry goes.
            if (which & 1) fieldPut(1, Value(r.name));
            if (which & 2) fieldPut(2, Value::number(double(r.num), 6, 0));
            if (which & 4) fieldPut(3, Value(r.flag));
        } else if (op < 74) {
            Row r = randomRow();
            what << "append " << r.name << " " << r.num << " " << r.flag;
            ASSERT_TRUE(dbAppend());
            put(r);
            // The row must be in the model before stand(), which would otherwise take the last old
            // record for the new one. The new record stays current even if a filter or scope hides
            // it.
            m.rows.push_back(r);
            m.found = false;
            m.bof = false;
            m.stand(m.count());
        } else if (op < 82) {
            int forC = pick(int(std::size(kConditions)));
            int whileC = pick(3) == 0 ? pick(int(std::size(kConditions))) : -1;
            long next;
            Value nextV = optionalCount(next);
            bool rest = pick(2);
            what << "locate for " << forC << " while " << whileC << " next " << next << " rest " << rest;
            bool hit = dbLocate(conditionBlock(forC), whileC < 0 ? Value() : conditionBlock(whileC), nextV,
                                {}, rest ? Value(true) : Value());
            bool modelHit;
            m.found = false;
            m.scan(forC, whileC, next, rest, true, modelHit);
            m.found = modelHit;
            // CONTINUE takes up the FOR and WHILE clauses only; the count and REST of this LOCATE
            // are not kept.
            m.located = true;
            m.locateFor = forC;
            m.locateWhile = whileC;
            EXPECT_EQ(hit, modelHit) << what.str();
        } else if (op < 86) {
            what << "continue";
            bool hit = dbContinue();
            bool modelHit = false;
            // Without an earlier LOCATE, or at EOF, CONTINUE finds nothing and does not move.
            if (!m.located || m.eof) {
                m.found = false;
            } else {
                // One step first, or the record found last would match again. REST is passed as
                // true because the scan would otherwise go back to the top when there is no WHILE.
                m.skip(1);
                m.scan(m.locateFor, m.locateWhile, -1, true, true, modelHit);
                m.found = modelHit;
            }
            EXPECT_EQ(hit, modelHit) << what.str();
        } else if (op < 92) {
            int forC = pick(int(std::size(kConditions)) + 1) - 1;
            int whileC = pick(3) == 0 ? pick(int(std::size(kConditions))) : -1;
            long next;
            Value nextV = optionalCount(next);
            bool rest = pick(2);
            what << "dbEval for " << forC << " while " << whileC << " next " << next << " rest " << rest;
            long actions = 0;
            long visited = dbEval(makeBlock([&](std::span<const Value>) {
                                      ++actions;
                                      return Value();
                                  }),
                                  forC < 0 ? Value() : conditionBlock(forC),
                                  whileC < 0 ? Value() : conditionBlock(whileC), nextV, {},
                                  rest ? Value(true) : Value());
            bool hit;
            long modelVisited = m.scan(forC, whileC, next, rest, false, hit);
            EXPECT_EQ(visited, modelVisited) << what.str();
        } else if (op < 95) {
            what << "close";
            // Both ways of closing have to leave table and orders complete on disk.
            if (pick(2))
                dbCloseArea();
            else
                dbCloseAll();
            reopen();
            set(SET_DELETED, Value(false));
            m.hideDeleted = false;
            checkOrdersAgainstTable("seed " + std::to_string(seed) + " step " + std::to_string(step));
            std::vector<Row> stored = tableRows();
            // The sizes must agree before the loop indexes both lists by the same number.
            ASSERT_EQ(stored.size(), m.rows.size());
            for (std::size_t i = 0; i < stored.size(); ++i) {
                const Row &a = stored[i], &b = m.rows[i];
                ASSERT_TRUE(a.name == b.name && a.num == b.num && a.flag == b.flag && a.deleted == b.deleted)
                    << "record " << i + 1 << " after a close at step " << step;
            }
            // The checks above have read through the table, so both sides are put at a known
            // place. Focus, scopes, filter and LOCATE clauses ended with the closed area, and the
            // model forgets them too.
            dbGoTop();
            m.focus = 0;
            m.top.assign(m.orders.size(), std::nullopt);
            m.bottom.assign(m.orders.size(), std::nullopt);
            m.filter = -1;
            m.located = false;
            m.goTop();
        } else {
            long n = long(pick(9)) - 4;
            what << "skipper " << n;
            long moved = dbSkipper(n);
            // Moves up to n records and stays on a record.
            long want = 0;
            // A skipper that reaches EOF steps back and does not count that move. With two shown
            // records after the current one and n = 4, it moves 2 and stands on the last. Going
            // back, the step that meets BOF is not counted either, but BOF stays set.
            if (n > 0)
                while (want < n) {
                    m.skip(1);
                    if (m.eof) {
                        m.skip(-1);
                        break;
                    }
                    ++want;
                }
            else if (n < 0)
                while (want > n) {
                    m.skip(-1);
                    if (m.bof) break;
                    --want;
                }
            else
                m.skip(0);
            EXPECT_EQ(moved, want) << what.str();
        }
        const std::string where =
            "seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + what.str();
        // These end the run at the first difference, since every later step would start from two
        // different states.
        ASSERT_EQ(recNo(), m.pos) << where;
        ASSERT_EQ(eof(), m.eof) << where;
        ASSERT_EQ(bof(), m.bof) << where;
        ASSERT_EQ(found(), m.found) << where;
        if (m.focus > 0) {
            std::uint64_t inScope = 0;
            // The key count goes by the scope alone: entries hidden by the filter or SET DELETED
            // are counted, hence inScope() and not shown().
            for (const auto& e : m.entries()) inScope += m.inScope(e);
            ASSERT_EQ(ordKeyCount(), inScope) << where;
        }
        // The EXPECTs inside the steps do not return by themselves; without this the run would go
        // on after a wrong result.
        if (HasFailure()) return;
    }
    // The last steps may not have been followed by a close, so the orders are checked once more
    // from the reopened files. SET DELETED ends switched off, as the next seed's fresh model
    // expects.
    reopen();
    set(SET_DELETED, Value(false));
    checkOrdersAgainstTable("seed " + std::to_string(seed) + " at the end");
}

TEST_P(NavigationModelTest, RandomStepsFollowTheModel) {
    for (std::uint32_t seed : {20261214u, 31u, 7u}) {
        SCOPED_TRACE(seed);
        dbCloseAll();
        // The model takes over the whole of orders_, so the former seed's orders must be gone
        // before run() adds its own.
        orders_.clear();
        run(seed, 1000);
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, NavigationModelTest, ::testing::ValuesIn(navtest::kEngines),
                         navtest::engineName);

}  // namespace
}  // namespace xpp
