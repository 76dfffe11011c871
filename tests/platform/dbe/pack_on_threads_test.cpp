// Pack on several cores writes the table's journal on a thread of its own while the orders' keys are
// evaluated: an error a record raises there reaches the calling thread's handler as on one core, with the
// same answers, and the files come out as one core writes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/dbe/build_workers.h"
#include "platform/dbe/order_functions.h"
#include "platform/dbe/order_list.h"
#include "tests/platform/dbe/dbe_test_support.h"

namespace xpp {
namespace {

using dbetest::raisedError;
using dbetest::row;
using dbetest::structure;
using dbetest::TempDir;
using dbetest::Workers;
using zytest::readBytes;
using zytest::writeBytes;

namespace fs = std::filesystem;

struct Engine {
    const char* name;
    bool ntx;
    const char* memo;
};

void PrintTo(const Engine& e, std::ostream* os) {
    *os << e.name;
}

constexpr int kRecords = 300;
constexpr int kBadRecord = 52;  // keeps its memo, is not deleted

class PackOnThreads : public dbetest::DbeTest, public ::testing::WithParamInterface<Engine> {
  protected:
    void SetUp() override {
        DbeTest::SetUp();
        installOrderLayer();
        ASSERT_TRUE(dbeBuild("DBFCDX", "DBFDBE", "CDXDBE"));
        ASSERT_TRUE(dbeBuild("FOXCDX", "FOXDBE", "CDXDBE"));
    }
    std::string bag(const TempDir& d, const char* tag) const {
        return GetParam().ntx ? d.file(std::string(tag) + ".ntx") : std::string();
    }
    void open(const TempDir& d) {
        ASSERT_TRUE(dbUseArea(true, GetParam().name, d.file("t.dbf"), "T", false, false));
        if (GetParam().ntx)
            for (const char* tag : {"BYNAME", "BYPART"}) ordListAdd(bag(d, tag));
    }
    // A table with a memo on every fourth record, every third record deleted, two orders whose keys run on
    // workers, and on record kBadRecord a memo reference that is no block number.
    void make(const TempDir& d) {
        dbCreate(d.file("t.dbf"), structure({row("NAME", "C", 10), row("NOTE", "M", 10)}), GetParam().name);
        ASSERT_TRUE(dbUseArea(true, GetParam().name, d.file("t.dbf"), "T", false, false));
        for (int i = 1; i <= kRecords; ++i) {
            ASSERT_TRUE(dbAppend());
            fieldPut(1, Value("N" + std::to_string(i * 37 % kRecords)));
            if (i % 4 == 0) fieldPut(2, Value("memo of " + std::to_string(i)));
            if (i % 3 == 0) dbDelete();
        }
        ordCreate(bag(d, "BYNAME"), "BYNAME", "UPPER(NAME)");
        ordCreate(bag(d, "BYPART"), "BYPART", "SUBSTR(NAME, 2, 3) + NAME");
        dbCloseAll();
        std::string bytes = readBytes(d.file("t.dbf"));
        const std::size_t hlen = std::uint8_t(bytes[8]) | std::size_t(std::uint8_t(bytes[9])) << 8;
        const std::size_t rlen = std::uint8_t(bytes[10]) | std::size_t(std::uint8_t(bytes[11])) << 8;
        bytes.replace(hlen + std::size_t(kBadRecord - 1) * rlen + 11, 10, "     12ab!");
        writeBytes(d.file("t.dbf"), bytes);
    }
    // Every file of the folder with its bytes.
    static std::map<std::string, std::string> files(const TempDir& d) {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(d.path()))
            out[e.path().filename().string()] = readBytes(e.path().string());
        return out;
    }
};

TEST_P(PackOnThreads, TheDefaultAnswerToABadMemoReferenceGivesTheOneCoreFiles) {
    TempDir one, four;
    std::map<std::string, std::string> packed[2];
    for (const int workers : {1, 4}) {
        SCOPED_TRACE(std::to_string(workers) + " threads");
        const TempDir& d = workers == 1 ? one : four;
        make(d);
        Workers w(workers);
        open(d);
        int asked = 0;
        Value old = errorBlock(makeBlock([&](std::span<const Value> args) {
            ++asked;
            const ErrorRef e = args[0].as<Error>();
            EXPECT_TRUE(e && e->genCode == XPP_ERR_READ && e->fileName == d.file(GetParam().memo));
            return Value(false);
        }));
        dbPack();
        errorBlock(old);
        EXPECT_EQ(asked, 1) << "the handler is asked once, on the calling thread";
        EXPECT_EQ(lastRec(), std::uint32_t(kRecords - kRecords / 3));
        dbCloseAll();
        packed[workers == 1 ? 0 : 1] = files(d);
    }
    ASSERT_EQ(packed[0].size(), packed[1].size());
    for (const auto& [name, bytes] : packed[0]) {
        SCOPED_TRACE(name);
        EXPECT_EQ(name.find('~'), std::string::npos) << "left behind";
        EXPECT_TRUE(bytes == packed[1][name]) << "differs from the one-core pack";
    }
}

TEST_P(PackOnThreads, ABadMemoReferenceWithoutHandlerStopsThePackAndLeavesEveryFile) {
    for (const int workers : {1, 4}) {
        SCOPED_TRACE(std::to_string(workers) + " threads");
        TempDir d;
        make(d);
        const auto before = files(d);
        Workers w(workers);
        open(d);
        const ErrorRef err = raisedError([] { dbPack(); });
        ASSERT_TRUE(err);
        EXPECT_EQ(err->genCode, XPP_ERR_READ);
        EXPECT_TRUE(err->canDefault);
        EXPECT_EQ(err->fileName, d.file(GetParam().memo));
        // The area goes on with the old table and its orders.
        EXPECT_EQ(lastRec(), std::uint32_t(kRecords));
        ordSetFocus(std::string_view("BYNAME"));
        EXPECT_TRUE(dbSeek(Value("N" + std::to_string(3 * 37 % kRecords))));
        dbCloseAll();
        EXPECT_TRUE(files(d) == before) << "a file changed or was left behind";
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PackOnThreads,
                         ::testing::Values(Engine{"DBFNTX", true, "t.dbt"}, Engine{"DBFCDX", false, "t.dbt"},
                                           Engine{"FOXCDX", false, "t.fpt"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace xpp
