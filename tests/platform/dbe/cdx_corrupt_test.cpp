// Damaged index files give a clear run-time error, never a crash or a hang.
#include <gtest/gtest.h>

#include "support/file_bytes.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/dbe/cdx_bag.h"
#include "platform/dbe/cdx_bytes.h"
#include "platform/dbe/cdx_order_bag.h"
#include "platform/dbe/cdx_tree.h"
#include "platform/sys/error.h"
#include "tests/platform/dbe/cdx_test_support.h"

namespace xpp {
namespace {

using cdxtest::TempDir;

// Damages copies of a sound index file and checks which error the readers raise. Each round edits
// its own copy, writes it to a temporary path and has readAll go through it, first with order
// cursors and then with the tag trees. An error comes back as a value, null when none was raised,
// so a loop can carry on to the next copy.
std::vector<std::uint8_t> fixtureBytes() {
    return zytest::readByteVector(cdxtest::fixture("cdxpeople.cdx"));
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& b) {
    // The stream closes when the function returns, so the whole file is written before a reader
    // opens the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Walks every order of the file both ways with cursors, as the file of an exclusive table (read through its
// map); then opens it again, walks every tag both ways, seeks and verifies.
void readAll(const std::string& path) {
    {
        // The inner scope ends this bag before the same path is opened again below.
        auto orders = CdxOrderBag::open(path, BagOpen{false, true});
        for (int i = 0; i < orders->count(); ++i) {
            OrderFile& o = orders->order(i);
            o.beginAccess(false);
            auto c = o.cursor();
            for (bool ok = c->first(); ok; ok = c->next()) c->recnoAhead(20);
            for (bool ok = c->last(); ok; ok = c->prev()) c->recnoAhead(-20);
            o.endAccess();
        }
    }
    auto bag = CdxBag::open(path, true);
    for (const auto& tag : bag->tags()) {
        CdxTree t(bag->file(), tag.header, ' ');
        std::size_t n = 0;
        for (auto p = t.first(); p.valid(); p = t.next(p)) ++n;
        for (auto p = t.last(); p.valid(); p = t.prev(p)) --n;
        const std::string probe = "M";
        t.seek(reinterpret_cast<const std::uint8_t*>(probe.data()), 1, 0);
        // Reached only if the walks and the seek raised nothing, since the first error leaves
        // readAll.
        t.verify();
    }
}

TEST(CdxCorrupt, DamagedStructuresRaiseTheCorruptionError) {
    const auto good = fixtureBytes();
    // The cases poke fixed offsets of this fixture, the highest ending at 0x3427, so the size
    // check keeps those writes inside the buffer. A fixture with another layout needs new offsets.
    ASSERT_GT(good.size(), 0x9e00u + 1024);
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    } cases[] = {
        {"directory root beyond the end", [](auto& b) { put32(b.data(), 0x7FFFF000); }},
        {"directory root not on a page", [](auto& b) { put32(b.data(), 0x401); }},
        {"directory root is the header", [](auto& b) { put32(b.data(), 0); }},
        {"tag header beyond the end",
         [](auto& b) {
             b[0x400 + 24] = 0x00;
             b[0x400 + 25] = 0xF0;
         }},
        {"tag key length zero", [](auto& b) { put16(b.data() + 0x600 + 12, 0); }},
        {"tag root points to itself",
         [](auto& b) {
             // Points the tag's root at page 0x3400, then that page's child at itself, so a
             // descent comes back to where it started. The child sits at 0x3424: 12 bytes of node
             // header, a 20-byte key and a 4-byte record number come first. It is stored high byte
             // first, unlike the root.
             put32(b.data() + 0x600, 0x3400);
             putBe32(b.data() + 0x3400 + 12 + 20 + 4, 0x3400);
         }},
        {"leaf key count too large", [](auto& b) { put16(b.data() + 0xa00 + 2, 400); }},
        {"leaf entry bits too wide", [](auto& b) { b[0xa00 + 20] = 40; }},
        {"node attribute unknown", [](auto& b) { put16(b.data() + 0xe00, 0x10); }},
        {"interior child out of range",
         [](auto& b) { putBe32(b.data() + 0x3400 + 12 + 20 + 4, 0x7FFFFE00); }},
        {"leaf chain loops back", [](auto& b) { put32(b.data() + 0xa00 + 8, 0xa00); }},
        {"interior separator wrong", [](auto& b) { b[0xe00 + 12] ^= 0x40; }},
        {"file cut short", [](auto& b) { b.resize(0x3000); }},
        {"file shorter than a header", [](auto& b) { b.resize(600); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // A fresh copy keeps one case's damage out of the next.
        auto bytes = good;
        c.damage(bytes);
        const std::string path = dir.file("bad.cdx");
        writeBytes(path, bytes);
        const auto err = cdxtest::raisedError([&] { readAll(path); });
        // Stops the test before the null pointer is read; the cases after it do not run.
        ASSERT_NE(err, nullptr);
        EXPECT_EQ(err->genCode, XPP_ERR_CORRUPT);
        EXPECT_EQ(err->subSystem, "CDXDBE");
        EXPECT_EQ(err->fileName, path);
    }
}

TEST(CdxCorrupt, RandomDamageNeverCrashes) {
    const auto good = fixtureBytes();
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 rng(5);
    TempDir dir;
    const std::string path = dir.file("bad.cdx");
    for (int round = 0; round < 300; ++round) {
        auto bytes = good;
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i) {
            // Hit the structure (directory, headers, node headers and entries) more often than key bytes.
            const std::size_t page = rng() % (bytes.size() / 512);
            // Half the draws stay in the page's first 32 bytes: page 3 then gives offsets 1536 to
            // 1567, otherwise 1536 to 2047.
            const std::size_t off = page * 512 + (rng() % 2 ? rng() % 32 : rng() % 512);
            bytes[off] = static_cast<std::uint8_t>(rng());
        }
        writeBytes(path, bytes);
        const auto err = cdxtest::raisedError([&] { readAll(path); });
        // No error is accepted too, as a changed byte may not matter or may even get its old
        // value.
        if (err) {
            EXPECT_EQ(err->genCode, XPP_ERR_CORRUPT) << err->description;
        }
    }
}

TEST(CdxCorrupt, MissingFileRaisesTheOpenError) {
    TempDir dir;
    const auto err = cdxtest::raisedError([&] { CdxBag::open(dir.file("none.cdx"), true); });
    ASSERT_NE(err, nullptr);
    EXPECT_EQ(err->genCode, XPP_ERR_OPEN);
    // Code 2 is "no such file" on both POSIX and Windows; the directory itself exists.
    EXPECT_EQ(err->osCode, 2);
}

}  // namespace
}  // namespace xpp
