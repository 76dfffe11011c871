/*
 * Reads and writes a table field through a text such as CUSTOMER->NAME, by way of the block
 * EditBlock builds and of WriteField itself. The fixture leaves CUSTOMER on record 2 but makes
 * OTHER the current area, so that a link using the wrong area shows at once. What reached the file
 * is read by a second thread that opens the table anew. The refusal tests have somebody else hold
 * the lock on record 2 and check the message, the position and the stored value.
 */
#include "app/common/field_link.h"

#include <gtest/gtest.h>

#include "platform/value/text.h"
#include "retry_counter.h"
#include "support/child_locks.h"
#include "support/file_bytes.h"
#include "support/gui_driver.h"
#include "support/lock_holder.h"
#include "table_fixture.h"
#include "test_dirs.h"

using namespace xpp;
using namespace zy;
using xpp::test::GuiDriver;

namespace {

class FieldLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GuiDriver::clearMessageBoxes();
        file = dir.file("CUSTOMER.DBF");
        zytest::makeTable(file, {{"NAME", "C", 10, 0}, {"QTY", "N", 5, 0}},
                          {{Value("Ann"), Value(1)}, {Value("Bob"), Value(2)}});
        other = dir.file("OTHER.DBF");
        zytest::makeTable(other, {{"NAME", "C", 10, 0}}, {{Value("other")}});
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", file, "CUSTOMER", true, false));
        // Must come before OTHER is opened, which makes that area the current one. Links to
        // CUSTOMER then read "Bob".
        dbGoto(2);
        ASSERT_TRUE(dbUseArea(true, "DBFNTX", other, "OTHER", true, false));
    }
    // The value of the field as another thread reads it from the file.
    std::string storedName(std::uint32_t recno) {
        std::string seen;
        auto t = std::make_shared<Thread>();
        t->start([&] {
            // Shared and read-only, to open beside the area the fixture already holds on the same
            // file.
            dbUseArea(true, "DBFNTX", file, "READER", true, true);
            dbGoto(recno);
            seen = rtrim(fieldGet(1).str());
            dbCloseAll();
        });
        // The thread writes into seen by reference, so its end is awaited before the value is
        // returned.
        t->synchronize(3000);
        return seen;
    }
    zytest::TempDir dir;
    zytest::AreasClosed closeAreas;
    std::string file, other;
};

}  // namespace

TEST_F(FieldLinkTest, BlockReadsAndWritesItsFieldWhateverAreaIsCurrent) {
    const Value link = EditBlock("CUSTOMER->NAME");
    ASSERT_TRUE(link.isBlock());
    // The field name stands twice in the text: bare to be read, and quoted as the argument of
    // WriteField.
    EXPECT_EQ(link.block()->text(), "{|x| IIf(x==Nil,CUSTOMER->NAME,WriteField('CUSTOMER->NAME',x)) }");
    EXPECT_EQ(alias(), "OTHER");
    EXPECT_EQ(rtrim(link().str()), "Bob");
    EXPECT_EQ(rtrim(link(Value()).str()), "Bob");  // NIL reads, never writes

    const Value written = link(Value("Carl"));
    // The result is the value handed in, not the field read back, which would be padded to ten
    // characters.
    EXPECT_EQ(written.str(), "Carl");
    EXPECT_EQ(alias(), "OTHER");
    // OTHER has a NAME in the same place, so a write to the wrong area would be seen here.
    EXPECT_EQ(rtrim(fieldGet(1).str()), "other");
    EXPECT_EQ(storedName(2), "Carl");  // committed and unlocked: another thread reads it
    EXPECT_TRUE(GuiDriver::messageBoxes().empty());
}

TEST_F(FieldLinkTest, FieldNameAloneMeansTheCurrentArea) {
    const Value link = EditBlock("NAME");
    ASSERT_TRUE(link.isBlock());
    EXPECT_EQ(link.block()->text(), "{|x| IIf(x==Nil,NAME,WriteField('NAME',x)) }");
    EXPECT_EQ(rtrim(link().str()), "other");
    dbSelectArea("CUSTOMER");
    // The same block now gives another record's name: without an alias, the area is looked up at
    // each evaluation and not when the block is built.
    EXPECT_EQ(rtrim(link().str()), "Bob");
    EXPECT_EQ(WriteField("NAME", Value("Dora")).str(), "Dora");
    EXPECT_EQ(storedName(2), "Dora");
}

TEST_F(FieldLinkTest, NamesThatAreNoIdentifiersGiveNoBlock) {
    // The text ends up between quotes in the block's source, where a quote of its own would end
    // the literal early. Anything but an identifier, or two joined by "->", gives NIL.
    for (const char* text : {"CUSTOMER->NA ME", "X')+Run('rm", "->NAME", "CUST OMER->NAME", "CUSTOMER->", ""})
        EXPECT_TRUE(EditBlock(text).isNil()) << text;
}

// Another program changed record 2 and holds it locked at its own offsets: after the refusal the area shows
// the record as the file holds it, not as it was read before.
TEST_F(FieldLinkTest, ARefusedWriteReadsTheRecordAgain) {
    std::string bytes = zytest::readBytes(file);
    // The DBF header keeps its own length in bytes 8 and 9 and the record length in 10 and 11, low
    // byte first. Going through uint8_t keeps a byte of 0x80 or more from turning negative.
    const std::size_t header = std::size_t(std::uint8_t(bytes[8])) | std::size_t(std::uint8_t(bytes[9])) << 8;
    const std::size_t length = std::size_t(std::uint8_t(bytes[10])) | std::size_t(std::uint8_t(bytes[11]))
                                                                          << 8;
    dbSelectArea("CUSTOMER");
    // This puts the old value into the area, so that reading "Zed" later proves a fresh read.
    EXPECT_EQ(rtrim(fieldGet(1).str()), "Bob");
    // A record is 1 + 10 + 5 = 16 bytes: deletion mark, NAME, QTY. Header + 16 + 1 thus skips
    // record 1 and the mark of record 2, and the ten characters fill its NAME exactly.
    zytest::ChildByteLock holder(file, zytest::OtherProgramLocks{}.record(2), 1, header + length + 1,
                                 "Zed       ");
    ASSERT_TRUE(holder.held());
    zytest::RetryCounter counter;
    GuiDriver::answerNextMessageBox("OK");
    WriteField("CUSTOMER->NAME", Value("Eve"));
    ASSERT_EQ(GuiDriver::messageBoxes().size(), 1u);
    EXPECT_EQ(GuiDriver::messageBoxes()[0].text, "Record is currently locked! Not updated.");
    EXPECT_EQ(alias(), "CUSTOMER");
    EXPECT_EQ(recNo(), 2u);
    EXPECT_EQ(rtrim(fieldGet(1).str()), "Zed");
    EXPECT_EQ(storedName(2), "Zed");
}

TEST_F(FieldLinkTest, RefusedLockWritesNothingAndTellsTheUser) {
    zytest::LockHolder holder(file, zytest::LockHolder::Record, 2);
    ASSERT_TRUE(holder.locked());
    zytest::RetryCounter counter;
    GuiDriver::answerNextMessageBox("OK");
    const Value result = WriteField("CUSTOMER->NAME", Value("Eve"));
    // The value comes back even though nothing was stored, so the result does not tell a caller
    // whether the write succeeded.
    EXPECT_EQ(result.str(), "Eve");
    EXPECT_EQ(counter.waits(), 2);
    const auto boxes = GuiDriver::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Record is currently locked! Not updated.");
    EXPECT_EQ(alias(), "OTHER");
    // Released first, so that the reader finds the record without a lock on it.
    holder.release();
    EXPECT_EQ(storedName(2), "Bob");
}
