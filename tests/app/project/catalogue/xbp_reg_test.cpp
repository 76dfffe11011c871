#include "app/project/catalogue/xbp_reg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sys/key_store.h"
#include "platform/value/date.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/key_store_scope.h"
#include "support/temp_dir.h"

using namespace xpp;
using zy::XbpReg;

namespace {

const std::string kWithNul("a\0b", 3);

// A key store of the test's own, and a look at it past the class.
class XbpRegTest : public ::testing::Test {
  protected:
    zytest::TempDir dir;
    std::string file = dir.file("registry.keys");
    zytest::KeyStoreScope scope{file};

    bool keyExists(RegKey root, std::string_view path) {
        RegKey h = 0;
        if (regOpenKeyEx(root, path, h) != ERROR_SUCCESS) return false;
        regCloseKey(h);
        return true;
    }
    // The raw value: its type and bytes; type 0 when it cannot be read.
    std::pair<std::uint32_t, std::string> raw(RegKey root, std::string_view path, std::string_view name) {
        RegKey h = 0;
        std::uint32_t type = 0, size = 1 << 16;
        std::string data(size, ' ');
        if (regOpenKeyEx(root, path, h) != ERROR_SUCCESS) return {0, ""};
        const long code = regQueryValueEx(h, name, type, data, size);
        regCloseKey(h);
        if (code != ERROR_SUCCESS) return {0, ""};
        return {type, data.substr(0, size)};
    }
    void makeKey(RegKey root, std::string_view path) {
        RegKey h = 0;
        ASSERT_EQ(regCreateKeyEx(root, path, h), ERROR_SUCCESS);
        regCloseKey(h);
    }
};

::testing::AssertionResult sameValue(const Value& a, const Value& b) {
    if (a.valtype() != b.valtype())
        return ::testing::AssertionFailure() << a.valtype() << " vs " << b.valtype();
    if (a.isString() && a.str() != b.str()) return ::testing::AssertionFailure() << "texts differ";
    if (a.isNumber() && a.num() != b.num()) return ::testing::AssertionFailure() << "numbers differ";
    if (a.isDate() && a.date() != b.date()) return ::testing::AssertionFailure() << "dates differ";
    if (a.isLogical() && a.log() != b.log()) return ::testing::AssertionFailure() << "logicals differ";
    if (a.isArray()) {
        if (a.arr()->size() != b.arr()->size()) return ::testing::AssertionFailure() << "lengths differ";
        for (std::size_t i = 0; i < a.arr()->size(); ++i)
            if (auto r = sameValue((*a.arr())[i], (*b.arr())[i]); !r) return r << " at " << i + 1;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(XbpRegTest, PathsRootsAndKeyNames) {
    makeKey(HKEY_CURRENT_USER, "Software\\Tool");
    struct Case {
        const char* path;
        bool status;
        const char* keyName;
    } cases[] = {
        {"HKEY_CURRENT_USER\\Software\\Tool", true, "\\HKEY_CURRENT_USER\\Software\\Tool"},
        {"\\HKEY_CURRENT_USER\\Software\\Tool", true, "\\HKEY_CURRENT_USER\\Software\\Tool"},
        {"HKEY_CURRENT_USER\\SOFTWARE\\tool", true, "\\HKEY_CURRENT_USER\\SOFTWARE\\tool"},
        {"HKEY_CURRENT_USER", true, "\\HKEY_CURRENT_USER"},  // the root itself
        {"\\HKEY_LOCAL_MACHINE", true, "\\HKEY_LOCAL_MACHINE"},
        {"HKEY_USERSXYZ\\Nothing", false, "\\HKEY_USERS\\Nothing"},  // the root by the path's beginning
        {"HKEY_CURRENT_USER\\Software\\Missing", false, "\\HKEY_CURRENT_USER\\Software\\Missing"},
        {"HKEY_CURRENT_CONFIG\\Software", false, "\\"},  // no root of the four: nothing opened
        {"", false, "\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        XbpReg reg(c.path);
        EXPECT_EQ(reg.Status(), c.status);
        EXPECT_EQ(reg.KeyName(), c.keyName);
    }
    // An unknown root creates nothing even when asked to.
    XbpReg none("HKEY_CURRENT_CONFIG\\Software", true);
    EXPECT_FALSE(none.Status());
    EXPECT_FALSE(none.Create().Status());
    EXPECT_FALSE(none.MoveUp());
    // A root alone: MoveUp has nowhere to go.
    XbpReg root("HKEY_CURRENT_USER");
    EXPECT_FALSE(root.MoveUp());
    EXPECT_EQ(root.KeyName(), "\\HKEY_CURRENT_USER");
    EXPECT_EQ(root.KeyList(), std::vector<std::string>{"Software"});
}

TEST_F(XbpRegTest, InitCreatesOnlyWhenToldAndCreateCreates) {
    XbpReg reg("HKEY_LOCAL_MACHINE\\SOFTWARE\\VEKSIDE");
    EXPECT_FALSE(reg.Status());
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, "SOFTWARE"));
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_NE(reg.SetValue("LastProj", Value("x")), 0);  // the value operations try the key again
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, "SOFTWARE"));

    EXPECT_TRUE(reg.Create().Status());
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\VEKSIDE"));

    XbpReg made("HKEY_CURRENT_USER\\A\\B\\C", true);  // every missing level
    EXPECT_TRUE(made.Status());
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, "A\\B\\C"));
    // Init again without create points at a missing key and leaves it missing.
    made.Init("HKEY_CURRENT_USER\\A\\Other");
    EXPECT_FALSE(made.Status());
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "A\\Other"));
}

TEST_F(XbpRegTest, MovingBetweenKeys) {
    XbpReg reg("HKEY_CURRENT_USER\\Top", true);
    reg.SaveStringType(Value("B"));
    reg.ReadBinType(Value("C"));

    // NewKey keeps the object at the old key by default, or moves it into the new key.
    EXPECT_TRUE(reg.NewKey("Kept\\Inner"));
    EXPECT_EQ(reg.KeyName(), "\\HKEY_CURRENT_USER\\Top");
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, "Top\\Kept\\Inner"));
    EXPECT_TRUE(reg.NewKey("Left", false));
    EXPECT_EQ(reg.KeyName(), "\\HKEY_CURRENT_USER\\Top\\Left");
    EXPECT_TRUE(reg.Status());
    EXPECT_FALSE(reg.NewKey(""));
    // The moves keep the type settings.
    EXPECT_EQ(reg.SaveStringType(), "B");
    EXPECT_EQ(reg.ReadBinType(), "C");

    // MoveUp one level below a root goes to the root itself; from a root it goes nowhere.
    EXPECT_TRUE(reg.MoveUp());
    EXPECT_EQ(reg.KeyName(), "\\HKEY_CURRENT_USER\\Top");
    EXPECT_TRUE(reg.MoveUp());
    EXPECT_EQ(reg.KeyName(), "\\HKEY_CURRENT_USER");
    EXPECT_FALSE(reg.MoveUp());

    // MoveDown into a missing key stays where it was.
    EXPECT_FALSE(reg.MoveDown("Nowhere"));
    EXPECT_EQ(reg.KeyName(), "\\HKEY_CURRENT_USER");
    EXPECT_TRUE(reg.Status());
    EXPECT_FALSE(reg.MoveDown(""));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Nowhere"));
    EXPECT_TRUE(reg.MoveDown("top\\kept"));
    EXPECT_EQ(reg.KeyName(), "\\HKEY_CURRENT_USER\\top\\kept");

    // DelKey: refused while the key has sub keys.
    EXPECT_TRUE(reg.MoveUp());
    EXPECT_FALSE(reg.DelKey("Kept"));
    EXPECT_FALSE(reg.DelKey("Missing"));
    EXPECT_TRUE(reg.DelKey("Kept\\Inner"));
    EXPECT_TRUE(reg.DelKey("Kept"));
    EXPECT_EQ(reg.KeyList(), std::vector<std::string>{"Left"});
}

TEST_F(XbpRegTest, ListsAreSortedCaseBlind) {
    XbpReg reg("HKEY_CURRENT_USER\\Lists", true);
    EXPECT_TRUE(reg.KeyList().empty());
    EXPECT_TRUE(reg.ValueList().empty());
    for (const char* name : {"b", "A", "C"}) {
        EXPECT_TRUE(reg.NewKey(name));
        EXPECT_EQ(reg.SetValue(name, Value(std::string(name) + "-value")), 0);
    }
    EXPECT_EQ(reg.KeyList(), (std::vector<std::string>{"A", "b", "C"}));
    const auto values = reg.ValueList();
    ASSERT_EQ(values.size(), 3u);
    const char* order[] = {"A", "b", "C"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(values[i].first, order[i]);
        EXPECT_EQ(values[i].second.str(), std::string(order[i]) + "-value");
    }
    for (const auto& [name, value] : reg.ValueList(false)) EXPECT_TRUE(value.isNil()) << name;
    // A default value is listed under the empty name, before the others.
    reg.Standard(Value("std"));
    EXPECT_EQ(reg.ValueList().front().first, "");
    // DelValue.
    EXPECT_TRUE(reg.DelValue("b"));
    EXPECT_FALSE(reg.DelValue("b"));
    EXPECT_EQ(reg.ValueList().size(), 3u);
}

TEST_F(XbpRegTest, ValuesReadBackThroughANewObject) {
    Value arr = Value::array({Value("x"), Value(kWithNul),
                              Value::array({Value(5), Value(makeDate(2024, 1, 31))}), Value(true), Value()});
    {
        XbpReg reg("HKEY_CURRENT_USER\\Values", true);
        EXPECT_EQ(reg.SetValue("Num", Value(5)), 0);
        EXPECT_EQ(reg.SetValue("Neg", Value(-2)), 0);
        EXPECT_EQ(reg.SetValue("Arr", arr), 0);
        EXPECT_EQ(reg.SetValue("Text", Value("hello")), 0);
    }
    EXPECT_EQ(raw(HKEY_CURRENT_USER, "Values", "Num"),
              std::make_pair(REG_DWORD, std::string("\x05\0\0\0", 4)));
    EXPECT_EQ(raw(HKEY_CURRENT_USER, "Values", "Neg"),
              std::make_pair(REG_DWORD, std::string("\xFE\xFF\xFF\xFF", 4)));
    EXPECT_EQ(raw(HKEY_CURRENT_USER, "Values", "Text"), std::make_pair(REG_SZ, std::string("hello\0", 6)));
    EXPECT_EQ(raw(HKEY_CURRENT_USER, "Values", "Arr").first, REG_BINARY);

    XbpReg reg("HKEY_CURRENT_USER\\Values");
    EXPECT_EQ(reg.ReadBinType(), "A");
    EXPECT_TRUE(sameValue(reg.GetValue("Num"), Value(5)));
    EXPECT_TRUE(sameValue(reg.GetValue("neg"), Value(-2)));
    EXPECT_TRUE(sameValue(reg.GetValue("Arr"), arr));
    EXPECT_TRUE(sameValue(reg.GetValue("Text"), Value("hello")));
    EXPECT_TRUE(reg.GetValue("Missing").isNil());
    EXPECT_TRUE(reg.Standard().isNil());
    EXPECT_TRUE(sameValue(reg.Standard(Value("default")), Value("default")));
    EXPECT_EQ(raw(HKEY_CURRENT_USER, "Values", "").second, std::string("default\0", 8));
}

TEST_F(XbpRegTest, BinarySettings) {
    XbpReg reg("HKEY_CURRENT_USER\\Bin", true);
    reg.SaveStringType(Value("Bytes"));  // counts as "B"
    EXPECT_EQ(reg.SetValue("Short", Value("ab")), 0);
    EXPECT_EQ(raw(HKEY_CURRENT_USER, "Bin", "Short"), std::make_pair(REG_BINARY, std::string("ab")));
    EXPECT_EQ(reg.SetValue("Long", Value("0123456789")), 0);

    // Read under "C": the whole buffer, the value's bytes followed by blanks to the longest value's length.
    XbpReg reader("HKEY_CURRENT_USER\\Bin");
    reader.ReadBinType(Value("C"));
    EXPECT_EQ(reader.GetValue("Short").str(), "ab" + std::string(8, ' '));
    reader.ReadBinType(Value("N"));
    EXPECT_TRUE(sameValue(reader.GetValue("Long"), Value(0x33323130)));
    reader.ReadBinType(Value("X"));
    EXPECT_TRUE(reader.GetValue("Long").isNil());
    reader.ReadBinType(Value(7));  // not a text: ignored
    EXPECT_EQ(reader.ReadBinType(), "X");
    reader.ReadBinType(Value("A"));
    EXPECT_TRUE(reader.GetValue("Long").isNil());  // bytes that var2Bin did not write

    // A value of another type reads as none.
    RegKey h = 0;
    ASSERT_EQ(regOpenKeyEx(HKEY_CURRENT_USER, "Bin", h), ERROR_SUCCESS);
    ASSERT_EQ(regSetValueEx(h, "Expand", 2, std::string("x\0", 2)), ERROR_SUCCESS);
    regCloseKey(h);
    EXPECT_TRUE(XbpReg("HKEY_CURRENT_USER\\Bin").GetValue("Expand").isNil());
}

TEST_F(XbpRegTest, AValueLongerThanTheKeyHeldReadsNoneUntilTheKeyIsOpenedAgain) {
    XbpReg reg("HKEY_CURRENT_USER\\Grow", true);
    EXPECT_EQ(reg.SetValue("v", Value("short")), 0);
    // The buffer comes from the key information read when the key was last opened (by the write: empty).
    EXPECT_TRUE(reg.GetValue("v").isNil());
    EXPECT_EQ(reg.GetValue("v").str(), "short");  // that read opened the key and measured it
    EXPECT_EQ(reg.SetValue("v", Value("a longer text")), 0);
    EXPECT_TRUE(reg.GetValue("v").isNil());
    EXPECT_EQ(XbpReg("HKEY_CURRENT_USER\\Grow").GetValue("v").str(), "a longer text");
}

TEST_F(XbpRegTest, AValueWithoutARegistryTypeWritesNothing) {
    XbpReg reg("HKEY_CURRENT_USER\\Kinds", true);
    const Value refused[] = {
        Value(),
        Value(makeDate(2024, 5, 6)),
        Value(true),
        makeBlock([](std::span<const Value>) { return Value(); }, "{||NIL}"),
        Value::array({makeBlock([](std::span<const Value>) { return Value(); })}),
    };
    for (const Value& v : refused) {
        SCOPED_TRACE(v.valtype());
        EXPECT_EQ(reg.SetValue("v", v), ERROR_INVALID_PARAMETER);
    }
    reg.SaveStringType(Value("Z"));
    EXPECT_EQ(reg.SetValue("v", Value("text")), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(reg.ValueList().empty());
    EXPECT_EQ(raw(HKEY_CURRENT_USER, "Kinds", "v").first, 0u);
    reg.SaveStringType(Value::array());  // not a text: ignored
    EXPECT_EQ(reg.SaveStringType(), "Z");
}

// Two programs set different values of one key at the same time.
ZY_CHILD_SCENARIO(xbp_reg_writer) {
    const std::string who = ::getenv("REG_WRITER");
    XbpReg reg("HKEY_LOCAL_MACHINE\\SOFTWARE\\VEKSIDE");
    if (!reg.Status()) return 1;
    for (int i = 0; i < 50; ++i)
        if (reg.SetValue(who + std::to_string(i), Value(i)) != 0) return 2;
    return 0;
}

TEST_F(XbpRegTest, TwoProgramsSettingValuesOfOneKeyBothFindTheirs) {
    makeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\VEKSIDE");
    zytest::Child a = zytest::startChild("xbp_reg_writer", dir.str(), {"REG_WRITER=first"});
    zytest::Child b = zytest::startChild("xbp_reg_writer", dir.str(), {"REG_WRITER=second"});
    EXPECT_EQ(a.wait(), 0) << dir.read("child.err");
    EXPECT_EQ(b.wait(), 0) << dir.read("child.err");
    XbpReg reg("HKEY_LOCAL_MACHINE\\SOFTWARE\\VEKSIDE");
    EXPECT_EQ(reg.ValueList().size(), 100u);
    for (const char* who : {"first", "second"})
        for (int i = 0; i < 50; ++i) EXPECT_TRUE(sameValue(reg.GetValue(who + std::to_string(i)), Value(i)));
}
