/*
 * Drives a Get the way a field does: it gets focus, receives keys and cursor moves, and then
 * stores its buffer through a get/set block. Most tests are tables of key scripts that run() plays
 * and checkCases() judges by buffer, cursor, typeOut flag and stored value. The others follow one
 * Get through several steps, such as a refused date that is then corrected. Edits and stores need
 * the focus, so setFocus() comes before the keys. Insert mode and date settings are shared state,
 * which is reset around each test.
 */
#include "platform/get/get.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/sys/settings.h"
#include "platform/value/convert.h"
#include "platform/value/date.h"
#include "platform/value/transform.h"

namespace xpp {
namespace {

// A variable reached through a get/set block, counting the stores.
struct Var {
    // Both fields are shared pointers because the block keeps copies of them. The test and the Get
    // then see the same value and the same count, however the block itself is copied about.
    std::shared_ptr<Value> value = std::make_shared<Value>();
    std::shared_ptr<int> stores = std::make_shared<int>(0);

    explicit Var(Value v) { *value = std::move(v); }
    // Called without arguments the block reads the variable; with one it stores the first and
    // counts it. The count lets a test prove that no store took place, which an unchanged value
    // alone would not show.
    Value block() const {
        auto val = value;
        auto n = stores;
        return makeBlock([val, n](std::span<const Value> a) {
            if (!a.empty()) {
                *val = a[0];
                ++*n;
            }
            return *val;
        });
    }
};

// Runs a key script on a focused Get: "{name}" calls a method, any other character is typed as a field
// types it (typeChar, following the thread's insert mode); "{ins}" and "{ovr}" switch the insert mode.
void run(Get& g, std::string_view keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] != '{') {
            g.typeChar(keys[i]);
            continue;
        }
        const auto close = keys.find('}', i);
        // This ends only run(), not the calling test, which goes on to its own checks after the
        // failure is recorded.
        ASSERT_NE(close, std::string_view::npos) << keys;
        const std::string_view op = keys.substr(i + 1, close - i - 1);
        // Moves to the closing brace, and the ++i of the loop then steps past it. The name of a
        // method is thus never typed as text.
        i = close;
        if (op == "ins")
            set(SET_INSERT, true);
        else if (op == "ovr")
            set(SET_INSERT, false);
        else if (op == "home")
            g.home();
        else if (op == "end")
            g.end();
        else if (op == "left")
            g.left();
        else if (op == "right")
            g.right();
        else if (op == "wl")
            g.wordLeft();
        else if (op == "wr")
            g.wordRight();
        else if (op == "bs")
            g.backSpace();
        else if (op == "del")
            g.del();
        else if (op == "dwl")
            g.delWordLeft();
        else if (op == "dwr")
            g.delWordRight();
        else if (op == "dend")
            g.delEnd();
        else if (op == "dec")
            g.toDecPos();
        else if (op == "cc")
            g.condClear();
        else if (op == "clear")
            g.setClear(true);
        else if (op == "pos11")
            g.setPos(11);
        else if (op == "pos3")
            g.setPos(3);
        else
            FAIL() << "unknown key " << op;
    }
}

class GetTest : public ::testing::Test {
  protected:
    void SetUp() override { resetSettings(); }
    void TearDown() override { resetSettings(); }
};

// A row's buffer, pos and typeOut are what the script leaves behind before anything is stored. The
// buffer and the stored value can differ: "867-5309" under @R stores "8675309".
struct KeyCase {
    const char* name;
    Value value;
    const char* picture;
    const char* keys;
    const char* buffer;
    int pos;
    Value stored;  // what assign() stores
    // Whether the script ends with the cursor pushed out of the field: by a key accepted in the
    // last place, or by a move against either end. Most rows stay inside, hence the default.
    bool typeOut = false;
};

// Each row gets a fresh variable and Get, so a row never depends on the one before it. The buffer,
// cursor and typeOut are checked ahead of assign(), so they show the effect of the keys alone.
void checkCases(const KeyCase* begin, const KeyCase* end) {
    for (const KeyCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        // The fixture resets only once per test, while a row with "{ins}" leaves insert mode on
        // for the rows after it.
        resetSettings();
        Var var(c->value);
        Get g(var.block(), "x", c->picture);
        // Loads the edit buffer from the variable. Without it the keys would change nothing.
        g.setFocus();
        run(g, c->keys);
        EXPECT_EQ(g.buffer(), c->buffer);
        EXPECT_EQ(g.pos(), c->pos);
        EXPECT_EQ(g.typeOut(), c->typeOut);
        EXPECT_TRUE(g.assign());
        EXPECT_EQ(var.value->valtype(), c->stored.valtype());
        EXPECT_TRUE(var.value->identical(c->stored)) << var2char(*var.value);
    }
}

// Inserting works on the whole places left of the point. In "  12.50" with the cursor at 3, a 9
// goes in front of the 1 and the digits before it move left into the blanks: " 912.50", cursor
// still at 3. "1234" has no blank to give up, so the key is refused. Decimals shift right instead,
// and the last one is lost. A point typed after a lone minus supplies the missing zero, so "-.25"
// becomes " -0.25".
TEST_F(GetTest, NumberKeySequences) {
    const KeyCase cases[] = {
        // The first digit clears the buffer; the point right-aligns what was typed and moves to the decimals.
        {"typing over a number with decimals", Value::number(12.5, 7, 2), "", "7.25", "   7.25", 7, 7.25,
         true},
        {"typed digits without a point", 3.14, "999.99", "45", "45 .  ", 3, 45.0},
        {"comma also goes to the decimals", Value::number(12.5, 7, 2), "", "3,5", "   3.50", 7, 3.5},
        {"negative number", Value::number(0, 6, 2), "", "-5.5", " -5.50", 6, -5.5},
        {"negative number below one", Value::number(3, 6, 2), "", "-0.5", " -0.50", 6, -0.5},
        {"negative decimals without a whole part", Value::number(3, 6, 2), "", "-.25", " -0.25", 6, -0.25,
         true},
        {"a refused key keeps the clear flag", Value::number(12.5, 7, 2), "", "x5", "5   .  ", 2, 5.0},
        {"a cursor move ends the clear flag", Value::number(12.5, 7, 2), "", "{right}5", " 512.50", 3, 512.5},
        {"insert in full integer places moves digits left", Value::number(12.5, 7, 2), "",
         "{ins}{right}{right}9", " 912.50", 3, 912.5},
        {"insert in integer places typed from the left", Value::number(12.5, 7, 2), "", "{ins}75", "75  .  ",
         3, 75.0},
        {"insert refused when the places are full", Value::number(1234, 4, 0), "", "{ins}{right}9", "1234", 2,
         1234.0},
        {"insert in the decimals drops the last decimal", Value::number(7.25, 7, 2), "", "{ins}{dec}1",
         "   7.12", 7, 7.12},
        {"the point skipped by the cursor", 12.5, "999.99", "{home}{right}{right}{right}", " 12.50", 5, 12.5},
        {"decimal point on an integer field", Value::number(42, 5, 0), "", "{dec}", "   42", 5, 42.0},
        {"thousands separators", 1234.5, "9,999.99", "{right}{right}9.", "1,294.50", 7, 1294.5},
        {"backspace in a number", Value::number(1234, 6, 0), "", "{end}{bs}", "  124 ", 5, 124.0},
        {"delete to the end", Value::number(12.5, 7, 2), "", "{right}{right}{right}{dend}", "  1 .  ", 4,
         1.0},
        {"@Z starts blank", Value::number(0, 6, 2), "@Z", "7", "7  .  ", 2, 7.0},
        {"dollar places take digits", 5, "$$$99", "123.", "$$123", 5, 123},
    };
    checkCases(std::begin(cases), std::end(cases));
}

// A text keeps its width. Inserting "big " at 7 in "hello world " pushes the rest right, and what
// passes place 12 is dropped: "hello big wo". Literals are stepped over after a key, so the fourth
// letter of "xyz9" under "AAA-999" lands at 5 and the cursor stops at 6. Under a short template
// the buffer holds only the masked part, and the tail returns on storing.
TEST_F(GetTest, TextKeySequences) {
    const KeyCase cases[] = {
        {"@! upper-cases what is typed", "abc   ", "@!", "{end}xy", "ABCXY ", 6, "ABCXY "},
        {"@! upper-cases the loaded text", "abc", "@!", "", "ABC", 1, "ABC"},
        {"overstrike without picture", "hello", "", "J", "Jello", 2, "Jello"},
        {"insert shifts right and drops the last", "hello world ", "", "{ins}{home}{wr}big ", "hello big wo",
         11, "hello big wo"},
        {"template refuses letters at 9", "ABC-123", "AAA-999", "x1", "xBC-123", 2, "xBC-123"},
        {"literals skipped while typing", "ABC-123", "AAA-999", "xyz9", "xyz-923", 6, "xyz-923"},
        {"@R literals are not stored", "5551234", "@R 999-9999", "8675309", "867-5309", 8, "8675309", true},
        {"@! with a template", "abc", "@! AAA", "1x2", "XBC", 2, "XBC"},
        {"the tail beyond a short template stays", "abcdef", "XXX", "xyz", "xyz", 3, "xyzdef", true},
        {"typeOut at the end", "ab", "", "xy", "xy", 2, "xy", true},
        {"typeOut when typing behind the end", "ab", "", "{pos3}z", "ab", 3, "ab", true},
        {"right at the end", "ab", "", "{end}{end}{right}", "ab", 2, "ab", true},
        {"clear on the first key", "hello", "@K", "J", "J    ", 2, "J    "},
        {"@K: a move first keeps the text", "hello", "@K", "{right}J", "hJllo", 3, "hJllo"},
        {"clear set from outside", "hello", "", "{clear}J", "J    ", 2, "J    "},
        {"condClear without the flag does nothing", "hello", "", "{right}{cc}", "hello", 2, "hello"},
        {"insert mode with a clear flag", "hello", "@K", "{ins}ab", "ab   ", 3, "ab   "},
        {"@S only scrolls: the whole text is edited", "abcdefghij", "@S5", "{end}{end}Z", "abcdefghiZ", 10,
         "abcdefghiZ", true},
    };
    checkCases(std::begin(cases), std::end(cases));
}

TEST_F(GetTest, DeletingKeySequences) {
    // Ends in three blanks, 16 places in all. Deleting closes the gap from the right and fills up
    // with blanks, so the buffers below keep that length.
    const Value text = "one two three   ";
    // Deleting a word to the left removes only what lies before the cursor: from 11, inside
    // "three", the "th" goes and "ree" stays. With a template, characters never move across a
    // literal. In "ABC-123" the deleted A draws B and C left and leaves a blank before the dash,
    // while "123" stays put.
    const KeyCase cases[] = {
        {"delete a word right", text, "", "{wr}{dwr}", "one three       ", 5, "one three       "},
        {"delete a word left from behind it", text, "", "{end}{dwl}", "one two         ", 9,
         "one two         "},
        {"delete a word left from inside it", text, "", "{pos11}{dwl}", "one two ree     ", 9,
         "one two ree     "},
        {"delete word left over blanks", text, "", "{wr}{right}{right}{right}{right}{dwl}",
         "one three       ", 5, "one three       "},
        {"delete to the end", text, "", "{wr}{dend}", "one             ", 5, "one             "},
        {"backspace", text, "", "{right}{right}{bs}", "oe two three    ", 2, "oe two three    "},
        {"backspace at the start does nothing", text, "", "{bs}", text.str().c_str(), 1, text},
        {"delete at the cursor", text, "", "{del}", "ne two three    ", 1, "ne two three    "},
        {"delete stays within a template run", "ABC-123", "AAA-999", "{del}", "BC -123", 1, "BC -123"},
        {"word deletion stays within a template run", "ab cd-12", "XXXXX-99", "{dwr}{dwr}", "     -12", 1,
         "     -12"},
    };
    checkCases(std::begin(cases), std::end(cases));
}

// The end key has two steps: first behind the last non-blank, 3 in "ab    ", then the last place,
// 6. Moves pass over literals, so left from 11 in "(123) 456-7890" lands on 9 and home lands on 2.
// A word move with no further word goes to the last place without typeOut; the flag is set only
// when the cursor could not move at all.
TEST_F(GetTest, CursorMovesAndWords) {
    const KeyCase cases[] = {
        {"word right", "one two three", "", "{wr}{wr}", "one two three", 9, "one two three"},
        {"word right with no word after", "one two", "", "{wr}{wr}", "one two", 7, "one two"},
        {"word right at the end sets typeOut", "one two", "", "{end}{end}{wr}", "one two", 7, "one two",
         true},
        {"word left", "one two three", "", "{end}{end}{wl}{wl}", "one two three", 5, "one two three"},
        {"word left at the start sets typeOut", "one", "", "{wl}", "one", 1, "one", true},
        {"left at the start sets typeOut", "one", "", "{left}", "one", 1, "one", true},
        {"end then end again", "ab    ", "", "{end}", "ab    ", 3, "ab    "},
        {"end twice", "ab    ", "", "{end}{end}", "ab    ", 6, "ab    "},
        {"home skips a leading literal", "1234567890", "@R (999) 999-9999", "{end}{end}{home}",
         "(123) 456-7890", 2, "1234567890"},
        {"left skips literals", "1234567890", "@R (999) 999-9999", "{pos11}{left}", "(123) 456-7890", 9,
         "1234567890"},
    };
    checkCases(std::begin(cases), std::end(cases));
}

// A logical has a single place, so each accepted key also sets typeOut, and a refused one does
// not. Insert mode has nothing to shift there and overwrites instead. The letter shown follows the
// mask: 't' under Y appears as "Y" and stores true.
TEST_F(GetTest, LogicalKeySequences) {
    const KeyCase cases[] = {
        {"no", true, "", "n", "F", 1, false, true},
        {"yes under Y", false, "Y", "t", "Y", 1, true, true},
        {"refused letter", true, "", "x", "T", 1, true},
        {"insert mode overstrikes a logical", false, "", "{ins}y", "T", 1, true, true},
    };
    checkCases(std::begin(cases), std::end(cases));
}

TEST_F(GetTest, DateTypedWithAnImpossibleDayIsNeverStored) {
    Var var(Value(makeDate(2024, 3, 15)));
    Get g(var.block(), "d");
    g.setFocus();
    EXPECT_EQ(g.type(), "D");
    EXPECT_EQ(g.buffer(), "03/15/2024");
    // Eight digits fill a ten-place buffer, since the cursor steps over both separators. Each
    // digit fits its own place, so the impossible day can only be noticed on the whole date.
    run(g, "02302024");
    EXPECT_EQ(g.buffer(), "02/30/2024");
    EXPECT_TRUE(g.typeOut());
    EXPECT_TRUE(g.badDate());
    // Converting gives the empty date here, so a store without the badDate() check would wipe the
    // variable. That is why assign() has to refuse, and why the number of stores is checked as
    // well as the value.
    EXPECT_TRUE(g.unTransform().date().empty());
    EXPECT_FALSE(g.assign());
    EXPECT_EQ(*var.stores, 0);
    EXPECT_EQ(var.value->date(), makeDate(2024, 3, 15));

    // Place 4 is the first digit of the day, so only the day is typed over: "02/30/2024" becomes
    // "02/29/2024", a real date in a leap year. The refused store did not end the editing.
    g.setPos(4);
    run(g, "29");
    EXPECT_EQ(g.buffer(), "02/29/2024");
    EXPECT_FALSE(g.badDate());
    EXPECT_TRUE(g.assign());
    EXPECT_EQ(var.value->date(), makeDate(2024, 2, 29));
}

TEST_F(GetTest, DateEditingUnderTheThreadsFormat) {
    set(SET_DATEFORMAT, "dd.mm.yyyy");
    // The Get is made after the date format is set, so its buffer has the day first and dots as
    // separators.
    Var var(Value(makeDate(2024, 3, 15)));
    Get g(var.block(), "d");
    g.setFocus();
    EXPECT_EQ(g.buffer(), "15.03.2024");
    // From 1 the cursor goes to 2, over the dot at 3 to 4, and then to 5, the second digit of the
    // month. Typing 4 there turns 03 into 04.
    run(g, "{right}{right}{right}");
    EXPECT_EQ(g.pos(), 5) << "the separator is skipped";
    run(g, "4");
    EXPECT_EQ(g.buffer(), "15.04.2024");
    // The day is judged against the month already in the buffer: April has 30 days, so 31 is
    // refused and 30 is stored.
    run(g, "{home}31");
    EXPECT_TRUE(g.badDate());
    EXPECT_FALSE(g.assign());
    run(g, "{home}30");
    EXPECT_TRUE(g.assign());
    EXPECT_EQ(var.value->date(), makeDate(2024, 4, 30));

    // Letters and separators typed into a date are refused.
    run(g, "{home}a/");
    EXPECT_EQ(g.buffer(), "30.04.2024");
    EXPECT_EQ(g.pos(), 1);
}

TEST_F(GetTest, BlankingADateStoresTheEmptyDate) {
    Var var(Value(makeDate(2024, 3, 15)));
    Get g(var.block(), "d");
    g.setFocus();
    // Blanks each place from the cursor on, here the whole date, but leaves the separators. An
    // all-blank date is a valid entry and stores the empty date.
    run(g, "{dend}");
    EXPECT_EQ(g.buffer(), "  /  /    ");
    EXPECT_FALSE(g.badDate());
    EXPECT_TRUE(g.assign());
    EXPECT_TRUE(var.value->date().empty());

    // The cursor is still at 1 after the deletion, so this types a month alone. A date with some
    // parts filled and others blank counts as bad, unlike the blank one above.
    run(g, "12");
    EXPECT_EQ(g.buffer(), "12/  /    ");
    EXPECT_TRUE(g.badDate()) << "a partly typed date";
}

TEST_F(GetTest, DateWithCenturyOffUsesTheEpoch) {
    set(SET_CENTURY, false);
    set(SET_EPOCH, 1990);
    Var var(Value(makeDate(2024, 3, 15)));
    Get g(var.block(), "d");
    g.setFocus();
    EXPECT_EQ(g.buffer(), "03/15/24");
    // The century comes from the epoch and not from the date being edited: from 1990 on, 88 means
    // 2088, which has a February 29.
    run(g, "022988");
    EXPECT_TRUE(g.assign());
    EXPECT_EQ(var.value->date(), makeDate(2088, 2, 29));
}

// The stars stand for a number that has no room, not for text to convert. Moving to the decimals
// must leave them alone, and assign() succeeds while giving back the original 123. Once digits
// replace both stars, the buffer counts again and 45 is stored.
TEST_F(GetTest, NumberTooWideForItsPictureIsNotOverwritten) {
    Var var(123);
    Get g(var.block(), "n", "99");
    g.setFocus();
    EXPECT_EQ(g.buffer(), "**");
    g.toDecPos();
    EXPECT_EQ(g.buffer(), "**");
    EXPECT_TRUE(g.assign());
    EXPECT_EQ(var.value->num(), 123.0);
    run(g, "{home}45");
    EXPECT_TRUE(g.assign());
    EXPECT_EQ(var.value->num(), 45.0);
}

TEST_F(GetTest, BufferTakenFromTheDisplayFormReadsBack) {
    // A field hands the Get the text it shows; under "@B" that is the left-aligned display form.
    Var var(Value::number(12.5, 7, 2));
    Get g(var.block(), "n", "@B");
    EXPECT_EQ(g.buffer(), "12.50  ");
    g.setFocus();
    g.setBuffer(transform(*var.value, "@B"));
    EXPECT_TRUE(g.assign());
    EXPECT_EQ(var.value->num(), 12.5);
    // Going to the decimals right-aligns the number again, so the left-aligned "12.50  " turns
    // into "  12.50", the form in which further editing works by place.
    g.toDecPos();
    EXPECT_EQ(g.buffer(), "  12.50");
}

// The mode is switched between two keys of one focused Get. Inserting x into "abcd" drops the d to
// keep four places; then y, with insert off, replaces the a at the cursor.
TEST_F(GetTest, InsertModeIsReadAtEveryKey) {
    Var var("abcd");
    Get g(var.block(), "s");
    g.setFocus();
    set(SET_INSERT, true);
    g.typeChar('x');
    EXPECT_EQ(g.buffer(), "xabc");
    set(SET_INSERT, false);
    g.typeChar('y');
    EXPECT_EQ(g.buffer(), "xybc");
}

TEST_F(GetTest, FocusLifecycle) {
    Var var(Value::number(12.5, 7, 2));
    // The post block answers false, yet assign() below succeeds: its answer has no say in storing.
    // The test only asks that the Get hands out both blocks.
    Get g(var.block(), "amount", "", makeBlock([](auto) { return Value(true); }),
          makeBlock([](auto) { return Value(false); }));
    EXPECT_FALSE(g.hasFocus());
    EXPECT_EQ(g.type(), "N");
    EXPECT_EQ(g.name(), "amount");
    EXPECT_TRUE(g.preBlock().isBlock());
    EXPECT_TRUE(g.postBlock().isBlock());
    // Without the focus the buffer is the display form, as transform() writes it. The edit form
    // appears with setFocus() and is given up again by killFocus().
    EXPECT_EQ(g.buffer(), transform(*var.value, ""));

    g.setFocus();
    EXPECT_TRUE(g.hasFocus());
    EXPECT_EQ(g.buffer(), "  12.50");
    EXPECT_EQ(g.pos(), 1);
    EXPECT_TRUE(g.clear()) << "numbers clear on the first key";
    EXPECT_FALSE(g.changed());
    EXPECT_EQ(g.decPos(), 5);
    EXPECT_TRUE(g.original().identical(Value(12.5)));

    run(g, "3");
    EXPECT_TRUE(g.changed());
    EXPECT_TRUE(g.assign());
    EXPECT_EQ(var.value->num(), 3.0);

    // The 3 has already been stored, so undo() has to write the value kept from setFocus() back to
    // the variable as well as reload the buffer and clear the changed flag.
    g.undo();
    EXPECT_EQ(var.value->num(), 12.5);
    EXPECT_EQ(g.buffer(), "  12.50");
    EXPECT_FALSE(g.changed());

    g.killFocus();
    EXPECT_FALSE(g.hasFocus());
    EXPECT_EQ(g.buffer(), transform(*var.value, ""));
    // The buffer is a display form again at this point and need not be what the user typed, so it
    // must not reach the variable.
    EXPECT_FALSE(g.assign()) << "no store without the focus";
}

TEST_F(GetTest, NothingEditsWithoutTheFocus) {
    Var var("abc");
    Get g(var.block(), "s");
    // A copy, so that the comparison below is against the text before the keys and not against the
    // buffer itself.
    const std::string before = g.buffer();
    // Insert mode does switch on here, as it is a setting and not part of the Get. The calls that
    // edit must leave both the buffer and the variable alone.
    run(g, "{ins}xy{del}{bs}{dend}{dwl}{dwr}{end}{cc}");
    EXPECT_EQ(g.buffer(), before);
    EXPECT_EQ(*var.stores, 0);
}

TEST_F(GetTest, PictureAssignedThenReset) {
    Var var("abc");
    Get g(var.block(), "s");
    g.setFocus();
    EXPECT_EQ(g.buffer(), "abc");
    g.setPicture("@!");
    EXPECT_EQ(g.picture(), "@!");
    // After a new picture the test calls reset() to have the buffer built again under it.
    g.reset();
    EXPECT_EQ(g.buffer(), "ABC");
    g.setPicture("@R X-X-X");
    g.reset();
    // Lower case, because reset() reads the variable and not the "ABC" of the buffer before.
    // Nothing was assigned, so the variable still holds "abc".
    EXPECT_EQ(g.buffer(), "a-b-c");
    EXPECT_EQ(g.pos(), 1);
}

TEST_F(GetTest, UpdateBufferKeepsTheCursor) {
    Var var("abcdef");
    Get g(var.block(), "s");
    g.setFocus();
    run(g, "{right}{right}");
    *var.value = Value("uvwxyz");
    // The variable was changed directly, past the block, so the Get has to be told to read it
    // again. Unlike reset() above, which puts the cursor at 1, this leaves it at 3.
    g.updateBuffer();
    EXPECT_EQ(g.buffer(), "uvwxyz");
    EXPECT_EQ(g.pos(), 3);
}

TEST_F(GetTest, AssignedBufferIsFittedToTheMask) {
    Var var(Value::number(0, 7, 2));
    Get g(var.block(), "n");
    g.setFocus();
    // Text shorter than the mask is completed from the blank form: "  12" fills the four whole
    // places of "9999.99", and the point and two blanks follow. Longer text is cut at seven
    // places, and an empty one leaves a text field all blank.
    g.setBuffer("  12");
    EXPECT_EQ(g.buffer(), "  12.  ");
    EXPECT_TRUE(g.changed());
    EXPECT_TRUE(g.assign());
    EXPECT_EQ(var.value->num(), 12.0);
    g.setBuffer("123456789");
    EXPECT_EQ(g.buffer(), "1234567");

    Var text("abcd");
    Get t(text.block(), "s");
    t.setFocus();
    t.setBuffer("");
    EXPECT_EQ(t.buffer(), "    ");
}

// A memo is edited as type C, but what is stored has to be a memo again, so the kind is taken from
// the original value. NIL has an empty mask and no place to type: a key only sets typeOut, and
// assign() refuses without calling the block to store.
TEST_F(GetTest, MemoAndNil) {
    Var memo(Value::memo("note"));
    Get m(memo.block(), "m");
    m.setFocus();
    EXPECT_EQ(m.type(), "C");
    run(m, "N");
    EXPECT_TRUE(m.assign());
    EXPECT_TRUE(memo.value->isMemo());
    EXPECT_EQ(memo.value->str(), "Note");

    Var nil{Value()};
    Get n(nil.block(), "u");
    n.setFocus();
    EXPECT_EQ(n.type(), "U");
    run(n, "x");
    EXPECT_TRUE(n.typeOut());
    EXPECT_EQ(n.buffer(), "");
    EXPECT_FALSE(n.assign());
    EXPECT_EQ(*nil.stores, 0);
}

}  // namespace
}  // namespace xpp
