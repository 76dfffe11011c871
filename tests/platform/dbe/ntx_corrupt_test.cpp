// Damaged NTX files give the corruption error (genCode 41), never a crash or a hang.
#include <gtest/gtest.h>

#include "support/file_bytes.h"

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/dbe/ntx_bytes.h"
#include "platform/dbe/ntx_file.h"
#include "tests/platform/dbe/order_test_support.h"

namespace xpp {
namespace {

using ordertest::TempDir;

// Truncation matters because one test writes many images to the same path: a shorter image must
// not keep the tail of a longer one. Binary mode keeps every byte as given.
void writeAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Every reading and writing operation on the file; returns the genCodes raised (0 for none).
std::vector<int> exercise(const std::string& path) {
    std::vector<int> codes;
    std::unique_ptr<NtxFile> f;
    // If open raises, f stays null and the list holds that single code, because there is no file
    // to run the other operations on.
    codes.push_back(ordertest::genCodeOf([&] { f = NtxFile::open(path, {false, false}); }));
    if (!f) return codes;
    // Runs one operation inside its own access and records its code. The access is ended before
    // the exception is passed on, so a failed operation does not leave it open for the next one.
    auto access = [&](bool write, const std::function<void()>& fn) {
        codes.push_back(ordertest::genCodeOf([&] {
            f->beginAccess(write);
            try {
                fn();
            } catch (...) {
                f->endAccess();
                throw;
            }
            f->endAccess();
        }));
    };
    // A key of the full key length. The insertions and the removal use it whole, the seek only its
    // first character.
    std::string key(f->info().keyLength, 'M');
    access(false, [&] {
        auto c = f->cursor();
        // The body is empty because only the traversal counts: it has to come to an end or raise,
        // even when pages refer to each other in a circle.
        for (bool ok = c->first(); ok; ok = c->next()) {
        }
    });
    access(false, [&] {
        auto c = f->cursor();
        for (bool ok = c->last(); ok; ok = c->prev()) {
        }
    });
    access(false, [&] { f->keyCount(); });
    access(false, [&] { f->cursor()->seek(key.substr(0, 1), false); });
    access(false, [&] { f->cursor()->goFraction(0.5); });
    access(true, [&] {
        // Two hundred entries cannot share one page, so the insertions have to split pages. Even a
        // 1-byte key needs a 9-byte item and a 2-byte offset, and 200 * 11 = 2200 is more than
        // 1024. The first insertion that raises ends the loop.
        for (std::uint32_t r = 1; r <= 200; ++r) f->insert(key, 100000 + r);
    });
    // The entry may be absent if the insertions failed, so the result of remove is ignored and
    // only its code is kept.
    access(true, [&] { f->remove(key, 100001); });
    return codes;
}

// A single operation may miss the damaged page, so 0 is allowed, but at least one must meet it.
// Codes {0, 41, 0} pass, {0, 0} fail because nothing was noticed, and {5, 41} fail because 5 is
// another error.
void expectCorruptionReported(const std::vector<int>& codes) {
    bool reported = false;
    for (int c : codes) {
        EXPECT_TRUE(c == 0 || c == 41) << "genCode " << c;
        reported = reported || c == 41;
    }
    EXPECT_TRUE(reported);
}

class NtxCorruptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fixture is only read here. The tests damage copies of these bytes and write them to
        // path_ in the temporary directory.
        original_ = zytest::readByteVector(ordertest::fixturePath("ntxname.ntx"));
        path_ = dir_.file("bad.ntx");
    }
    // The header keeps the root page's position as a little-endian byte offset in the file, not as
    // a page number.
    std::uint32_t root() const { return getLe32(original_.data() + 4); }
    // Offset of the child field of item i in the page at `page`.
    std::size_t childField(const std::vector<std::uint8_t>& b, std::uint32_t page, int i) const {
        // A page starts with a 2-byte key count, then one 2-byte offset per item, counted from the
        // start of the page. For i = 2 the offset is read at page + 6, and the item it leads to
        // begins with its 4-byte child pointer.
        return page + getLe16(b.data() + page + 2 + 2 * i);
    }
    TempDir dir_;
    std::vector<std::uint8_t> original_;
    std::string path_;
};

TEST_F(NtxCorruptTest, TruncatedFiles) {
    // The cuts fall at an empty file, inside the header, right after the header page, halfway
    // through the root page, at half the file and 1000 bytes before its end.
    for (std::size_t size : {std::size_t(0), std::size_t(11), std::size_t(700), std::size_t(1024),
                             std::size_t(root() + 512), original_.size() / 2, original_.size() - 1000}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> b(original_.begin(), original_.begin() + std::min(size, original_.size()));
        writeAll(path_, b);
        expectCorruptionReported(exercise(path_));
    }
}

TEST_F(NtxCorruptTest, PagePointersOutOfRangeAndPagesThatLoop) {
    std::uint32_t r = root();
    std::uint32_t firstChild = getLe32(original_.data() + childField(original_, r, 0));
    // The damages below write into this page, so the root must have children. A zero here would
    // turn those writes on the header.
    ASSERT_NE(firstChild, 0u);
    struct Damage {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> apply;
    };
    // The large pointers are multiples of 1024, so they are wrong only by range, while 1500 is
    // wrong by alignment. 500 keys cannot fit, as their offsets alone take 1000 of the 1024 bytes.
    // An item at offset 1020 would have 4 bytes left in the page, too few for its fixed 8 bytes.
    const Damage damages[] = {
        {"child beyond the end", [&](auto& b) { putLe32(b.data() + childField(b, r, 1), 0x7FFFFC00); }},
        {"child not on a page boundary", [&](auto& b) { putLe32(b.data() + childField(b, r, 2), 1500); }},
        {"child is the header", [&](auto& b) { putLe32(b.data() + childField(b, r, 0), 0); }},
        {"root is its own child", [&](auto& b) { putLe32(b.data() + childField(b, r, 1), r); }},
        {"child points back up",
         [&](auto& b) {
             std::uint32_t grand = getLe32(b.data() + childField(b, firstChild, 0));
             // The leftmost path now runs root, first child, root again, so a descent to the first
             // entry would go round forever if nothing stopped it.
             putLe32(b.data() + childField(b, firstChild, 0), r);
             (void)grand;
         }},
        {"two children share a page", [&](auto& b) { putLe32(b.data() + childField(b, r, 1), firstChild); }},
        {"key count over the maximum", [&](auto& b) { putLe16(b.data() + firstChild, 500); }},
        {"item offset outside the page", [&](auto& b) { putLe16(b.data() + firstChild + 4, 1020); }},
        {"root offset out of range", [&](auto& b) { putLe32(b.data() + 4, 0x10000000); }},
        {"bad signature", [&](auto& b) { putLe16(b.data(), 0x1234); }},
        {"item size not key size + 8", [&](auto& b) { putLe16(b.data() + 12, 9); }},
        {"no key expression", [&](auto& b) { b[22] = 0; }},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        // Each damage starts from a fresh copy, so a case shows the effect of one fault and not of
        // those before it.
        std::vector<std::uint8_t> b = original_;
        d.apply(b);
        writeAll(path_, b);
        expectCorruptionReported(exercise(path_));
    }
}

TEST_F(NtxCorruptTest, AFailedUpdateLeavesTheFileAsItWas) {
    // The page the insertions reach lies beyond the end: the update fails and writes nothing.
    std::vector<std::uint8_t> b = original_;
    std::uint32_t r = root();
    int n = getLe16(b.data() + r);
    // A page with n keys has n + 1 items. Item n has no key and leads to the entries after the
    // last key.
    putLe32(b.data() + childField(b, r, n), 0x7FFFFC00);
    writeAll(path_, b);
    // Opening has to succeed because the header is intact. It stands outside genCodeOf, so an
    // error here fails the test instead of passing for the expected code.
    auto f = NtxFile::open(path_, {false, false});
    // Bytes of 0xFF sort after the names in the fixture, which sends the insertion into the root's
    // last child.
    std::string key(f->info().keyLength, '\xFF');
    int code = ordertest::genCodeOf([&] {
        f->beginAccess(true);
        try {
            f->insert(key, 1);
        } catch (...) {
            f->endAccess();
            throw;
        }
        f->endAccess();
    });
    EXPECT_EQ(code, 41);
    // The file is compared while f is still open, so this shows what the failed access itself left
    // on disk.
    EXPECT_EQ(zytest::readByteVector(path_), b);
}

// Files whose pages point into the middle of a page that was already read: walking to the last key,
// stepping back and counting must refuse them like any other damage, and every other operation must either
// work or refuse them too.
TEST(NtxDamagedFiles, PagePointersIntoAReadPageGiveTheCorruptionError) {
    // The run member is the one operation that must raise the error on its file. The later call of
    // exercise is looser and accepts the error from any of its operations.
    struct Damaged {
        const char* file;
        const char* operation;
        std::function<void(NtxFile&)> run;
    };
    const Damaged files[] = {
        {"ntx-go-bottom-null-page.ntx", "last", [](NtxFile& f) { f.cursor()->last(); }},
        {"ntx-prev-null-page.ntx", "last, then prev to the top",
         [](NtxFile& f) {
             auto c = f.cursor();
             for (bool ok = c->last(); ok; ok = c->prev()) {
             }
         }},
        {"ntx-key-count-null-page.ntx", "keyCount", [](NtxFile& f) { f.keyCount(); }},
    };
    for (const Damaged& d : files) {
        SCOPED_TRACE(std::string(d.file) + ": " + d.operation);
        TempDir dir;
        const std::string path = ordertest::copyFixture(dir, d.file);
        const std::vector<std::uint8_t> before = zytest::readByteVector(path);
        {
            // The block closes the file before its bytes are read again and before exercise opens
            // the same path for writing.
            auto f = NtxFile::open(path, {false, false});
            EXPECT_EQ(ordertest::genCodeOf([&] {
                          f->beginAccess(false);
                          try {
                              d.run(*f);
                          } catch (...) {
                              f->endAccess();
                              throw;
                          }
                          f->endAccess();
                      }),
                      41);
        }
        // This has to come before exercise, whose insertions may change the copy.
        EXPECT_EQ(zytest::readByteVector(path), before);
        expectCorruptionReported(exercise(path));
    }
}

}  // namespace
}  // namespace xpp
