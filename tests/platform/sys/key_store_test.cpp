#include "platform/sys/key_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/sys/key_store_file.h"
#include "platform/sys/key_tree.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/key_store_scope.h"
#include "support/temp_dir.h"

using namespace xpp;

namespace {

// A store of the test's own in a fresh folder (a folder below it, so that the store makes it).
class KeyStore : public ::testing::Test {
  protected:
    zytest::TempDir dir;
    std::string file = dir.file("config/zyutility/registry.keys");
    zytest::KeyStoreScope scope{file};

    // Opens (or creates) a key below HKEY_CURRENT_USER; fails the test when it cannot.
    RegKey open(std::string_view path, bool create = false) {
        RegKey h = 0;
        const long code =
            create ? regCreateKeyEx(HKEY_CURRENT_USER, path, h) : regOpenKeyEx(HKEY_CURRENT_USER, path, h);
        EXPECT_EQ(code, ERROR_SUCCESS) << path;
        return h;
    }
    // The value's bytes (with its type), read through a buffer just large enough.
    std::string read(RegKey h, std::string_view name, std::uint32_t* type = nullptr) {
        std::uint32_t t = 0, size = 0;
        std::string buf;
        EXPECT_EQ(regQueryValueEx(h, name, t, buf, size), ERROR_MORE_DATA);
        EXPECT_EQ(regQueryValueEx(h, name, t, buf, size), ERROR_SUCCESS) << name;
        if (type) *type = t;
        return buf.substr(0, size);
    }
    std::vector<std::string> subKeyNames(RegKey h) {
        std::vector<std::string> names;
        for (std::uint32_t i = 0;; ++i) {
            std::string buf(300, ' ');
            std::uint32_t size = 300;
            std::uint64_t time = 0;
            const long code = regEnumKeyEx(h, i, buf, size, time);
            if (code == ERROR_NO_MORE_ITEMS) break;
            EXPECT_EQ(code, ERROR_SUCCESS);
            if (code != ERROR_SUCCESS) break;
            names.push_back(buf.substr(0, size));
        }
        return names;
    }
};

}  // namespace

TEST_F(KeyStore, KeysAreCreatedWithEveryMissingLevelAndFoundCaseBlind) {
    RegKey h = 0;
    EXPECT_EQ(regOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\VEKSIDE", h), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(file));  // reading makes no store

    RegKey deep = open("Software\\Vendor\\Tool", true);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(regCloseKey(deep), ERROR_SUCCESS);
    EXPECT_EQ(regCloseKey(deep), ERROR_INVALID_HANDLE);  // closed already
    EXPECT_EQ(regCloseKey(0), ERROR_INVALID_HANDLE);
    EXPECT_EQ(regCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);

    // Every level exists; names match whatever their case, and keep the spelling of their creation.
    RegKey mid = open("SOFTWARE\\vendor\\");
    EXPECT_EQ(subKeyNames(mid), std::vector<std::string>{"Tool"});
    RegKey again = open("software\\VENDOR\\tool");
    RegKey sameAgain = 0;
    EXPECT_EQ(regCreateKeyEx(again, "", sameAgain), ERROR_SUCCESS);  // "" is the key itself
    EXPECT_EQ(subKeyNames(open("")), std::vector<std::string>{"Software"});
    // The roots are apart: the same path under another root is another key.
    EXPECT_EQ(regOpenKeyEx(HKEY_USERS, "Software", h), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(regOpenKeyEx(HKEY_LOCAL_MACHINE, "Software", h), ERROR_FILE_NOT_FOUND);
    // Paths with an empty name in them, and handles that were never given.
    EXPECT_EQ(regOpenKeyEx(HKEY_CURRENT_USER, "Software\\\\Vendor", h), ERROR_BAD_PATHNAME);
    EXPECT_EQ(regOpenKeyEx(HKEY_CURRENT_USER, "\\Software", h), ERROR_BAD_PATHNAME);
    EXPECT_EQ(regOpenKeyEx(12345, "", h), ERROR_INVALID_HANDLE);
    EXPECT_EQ(regOpenKeyEx(0, "Software", h), ERROR_INVALID_HANDLE);
    for (RegKey k : {mid, again, sameAgain}) EXPECT_EQ(regCloseKey(k), ERROR_SUCCESS);
}

TEST_F(KeyStore, ValuesKeepTheirTypeAndBytes) {
    RegKey h = open("Software\\V", true);
    const std::string text("         1\0", 11);
    const std::string binary("a\0b\xFF", 4);
    const std::string dword("\x05\x00\x00\x00", 4);
    ASSERT_EQ(regSetValueEx(h, "LastProj", REG_SZ, text), ERROR_SUCCESS);
    ASSERT_EQ(regSetValueEx(h, "Bin", REG_BINARY, binary), ERROR_SUCCESS);
    ASSERT_EQ(regSetValueEx(h, "Num", REG_DWORD, dword), ERROR_SUCCESS);
    ASSERT_EQ(regSetValueEx(h, "Odd", 7, "x"), ERROR_SUCCESS);

    // Read through another handle: each as written.
    RegKey other = open("SOFTWARE\\v");
    std::uint32_t type = 0;
    EXPECT_EQ(read(other, "LastProj", &type), text);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(read(other, "bin", &type), binary);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(read(other, "NUM", &type), dword);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(read(other, "Odd", &type), "x");
    EXPECT_EQ(type, 7u);

    // A buffer one byte short is refused and told the size; the buffer is untouched.
    std::string buf(10, ' ');
    std::uint32_t size = 10;
    EXPECT_EQ(regQueryValueEx(other, "LastProj", type, buf, size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(buf, std::string(10, ' '));
    // A larger buffer keeps its blanks after the data.
    buf.assign(16, ' ');
    size = 16;
    EXPECT_EQ(regQueryValueEx(other, "Bin", type, buf, size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(buf, binary + std::string(12, ' '));

    // No default value until one is written; a rewrite under another spelling keeps the first spelling.
    EXPECT_EQ(regQueryValueEx(other, "", type, buf, size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(regSetValueEx(other, "", REG_SZ, std::string("d\0", 2)), ERROR_SUCCESS);
    EXPECT_EQ(read(h, "", &type), std::string("d\0", 2));
    EXPECT_EQ(regSetValueEx(other, "LASTPROJ", REG_SZ, std::string("         2\0", 11)), ERROR_SUCCESS);
    std::string name(20, ' ');
    std::uint32_t nameSize = 20, dataSize = 20;
    buf.assign(20, ' ');
    EXPECT_EQ(regEnumValue(h, 0, name, nameSize, type, buf, dataSize), ERROR_SUCCESS);
    EXPECT_EQ(name.substr(0, nameSize), "LastProj");
    EXPECT_EQ(buf.substr(0, dataSize), std::string("         2\0", 11));

    // Deleting values.
    EXPECT_EQ(regDeleteValue(h, "bin"), ERROR_SUCCESS);
    EXPECT_EQ(regDeleteValue(h, "Bin"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(regQueryValueEx(other, "Bin", type, buf, size), ERROR_FILE_NOT_FOUND);
    for (RegKey k : {h, other}) regCloseKey(k);
}

TEST_F(KeyStore, KeyInformationCountsAndMeasures) {
    const auto before = fileTimeNow();
    RegKey h = open("Info", true);
    RegKeyInfo info;
    ASSERT_EQ(regQueryInfoKey(h, info), ERROR_SUCCESS);
    EXPECT_EQ(info.subKeys, 0u);
    EXPECT_EQ(info.values, 0u);
    EXPECT_EQ(info.maxValueLen, 0u);

    RegKey sub = 0;
    ASSERT_EQ(regCreateKeyEx(h, "b\\deeper", sub), ERROR_SUCCESS);
    ASSERT_EQ(regCreateKeyEx(h, "Longest", sub), ERROR_SUCCESS);
    ASSERT_EQ(regSetValueEx(h, "x", REG_SZ, std::string("abc\0", 4)), ERROR_SUCCESS);
    ASSERT_EQ(regSetValueEx(h, "LongName", REG_DWORD, std::string(4, '\0')), ERROR_SUCCESS);
    ASSERT_EQ(regQueryInfoKey(h, info), ERROR_SUCCESS);
    EXPECT_EQ(info.subKeys, 2u);  // direct sub keys only
    EXPECT_EQ(info.maxSubKeyLen, 7u);
    EXPECT_EQ(info.values, 2u);
    EXPECT_EQ(info.maxValueNameLen, 8u);
    EXPECT_EQ(info.maxValueLen, 4u);  // the REG_SZ's zero byte counts
    EXPECT_EQ(info.className, "");
    EXPECT_EQ(info.maxClassLen, 0u);
    // The last write: a file time (100 ns since 1601) of this run.
    EXPECT_GE(info.lastWriteTime, before);
    EXPECT_LE(info.lastWriteTime, fileTimeNow());
    const auto unixSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    EXPECT_NEAR(double(info.lastWriteTime) / 1e7 - 11644473600.0, double(unixSeconds), 60.0);

    // Enumeration: past the last item, and a name buffer without room for the name and its zero byte.
    std::string name(7, ' ');
    std::uint32_t size = 7;
    std::uint64_t time = 0;
    EXPECT_EQ(regEnumKeyEx(h, 2, name, size, time), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(regEnumKeyEx(h, 1, name, size, time), ERROR_MORE_DATA);
    size = 8;
    EXPECT_EQ(regEnumKeyEx(h, 1, name, size, time), ERROR_SUCCESS);
    EXPECT_EQ(name, std::string("Longest\0", 8));
    EXPECT_EQ(size, 7u);
    EXPECT_GE(time, before);
    std::uint32_t type = 0, dataSize = 10, nameSize = 10;
    std::string data;
    EXPECT_EQ(regEnumValue(h, 2, name, nameSize, type, data, dataSize), ERROR_NO_MORE_ITEMS);
    regCloseKey(h);
}

TEST_F(KeyStore, DeletingKeys) {
    RegKey h = open("Del", true);
    RegKey leaf = 0, mid = 0;
    ASSERT_EQ(regCreateKeyEx(h, "Mid\\Leaf", leaf), ERROR_SUCCESS);
    ASSERT_EQ(regOpenKeyEx(h, "mid", mid), ERROR_SUCCESS);
    EXPECT_EQ(regDeleteKey(h, "Mid"), ERROR_ACCESS_DENIED);  // it has a sub key
    EXPECT_EQ(regDeleteKey(h, ""), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(regDeleteKey(h, "Nothing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(regDeleteKey(h, "MID\\leaf"), ERROR_SUCCESS);
    // A handle to the deleted key answers so; the store holds the rest.
    RegKeyInfo info;
    EXPECT_EQ(regQueryInfoKey(leaf, info), ERROR_KEY_DELETED);
    EXPECT_EQ(regSetValueEx(leaf, "x", REG_SZ, std::string("\0", 1)), ERROR_KEY_DELETED);
    EXPECT_EQ(regCloseKey(leaf), ERROR_SUCCESS);
    EXPECT_EQ(regQueryInfoKey(mid, info), ERROR_SUCCESS);
    EXPECT_EQ(info.subKeys, 0u);
    EXPECT_EQ(regDeleteKey(h, "Mid"), ERROR_SUCCESS);
    EXPECT_EQ(regOpenKeyEx(h, "Mid", leaf), ERROR_FILE_NOT_FOUND);
    for (RegKey k : {h, mid}) regCloseKey(k);
}

TEST_F(KeyStore, AStoreFileNotWrittenHereIsRefusedAndKept) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    const std::string junk = "this is no key store";
    zytest::writeBytes(file, junk);
    RegKey h = 0;
    EXPECT_EQ(regOpenKeyEx(HKEY_CURRENT_USER, "", h), ERROR_BADDB);
    EXPECT_EQ(regCreateKeyEx(HKEY_CURRENT_USER, "New", h), ERROR_BADDB);
    EXPECT_EQ(regSetValueEx(HKEY_CURRENT_USER, "v", REG_SZ, std::string("\0", 1)), ERROR_BADDB);
    EXPECT_EQ(zytest::readBytes(file), junk);

    // A store cut short is no store either.
    ASSERT_TRUE(std::filesystem::remove(file));
    ASSERT_EQ(regSetValueEx(HKEY_CURRENT_USER, "v", REG_SZ, std::string("abc\0", 4)), ERROR_SUCCESS);
    const std::string whole = zytest::readBytes(file);
    zytest::writeBytes(file, whole.substr(0, whole.size() - 1));
    EXPECT_EQ(regOpenKeyEx(HKEY_CURRENT_USER, "", h), ERROR_BADDB);
}

TEST_F(KeyStore, WhereTheStoreLies) {
    zytest::KeyStoreScope none("");
    ::setenv("XDG_CONFIG_HOME", dir.file("xdg").c_str(), 1);
    EXPECT_EQ(keyStorePath(), dir.file("xdg") + "/zyutility/registry.keys");
    ::unsetenv("XDG_CONFIG_HOME");
    const std::string home = ::getenv("HOME") ? ::getenv("HOME") : "";
    ::setenv("HOME", dir.file("home").c_str(), 1);
    EXPECT_EQ(keyStorePath(), dir.file("home") + "/.config/zyutility/registry.keys");
    ::setenv("HOME", home.c_str(), 1);
    {
        zytest::KeyStoreScope env(dir.file("env.keys"));
        EXPECT_EQ(keyStorePath(), dir.file("env.keys"));
        setKeyStorePath(dir.file("set.keys"));  // the function wins over the environment
        EXPECT_EQ(keyStorePath(), dir.file("set.keys"));
        RegKey h = 0;
        EXPECT_EQ(regCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\VEKSIDE", h), ERROR_SUCCESS);
        regCloseKey(h);
        EXPECT_TRUE(dir.exists("set.keys"));
        EXPECT_FALSE(dir.exists("env.keys"));
        setKeyStorePath("");
        EXPECT_EQ(keyStorePath(), dir.file("env.keys"));
    }
}

// Two programs write values of one key at the same time; neither loses the other's.
ZY_CHILD_SCENARIO(key_store_writer) {
    const std::string who = ::getenv("KEY_WRITER");
    RegKey h = 0;
    if (regCreateKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\VEKSIDE", h) != ERROR_SUCCESS) return 1;
    for (int i = 0; i < 200; ++i) {
        const std::string name = who + std::to_string(i);
        if (regSetValueEx(h, name, REG_SZ, name + std::string(1, '\0')) != ERROR_SUCCESS) return 2;
    }
    return regCloseKey(h) == ERROR_SUCCESS ? 0 : 3;
}

TEST_F(KeyStore, TwoProgramsWritingOneKeyKeepEachOthersValues) {
    zytest::Child a = zytest::startChild("key_store_writer", dir.str(), {"KEY_WRITER=a"});
    zytest::Child b = zytest::startChild("key_store_writer", dir.str(), {"KEY_WRITER=b"});
    EXPECT_EQ(a.wait(), 0) << dir.read("child.err");
    EXPECT_EQ(b.wait(), 0) << dir.read("child.err");
    RegKey h = 0;
    ASSERT_EQ(regOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\VEKSIDE", h), ERROR_SUCCESS);
    RegKeyInfo info;
    ASSERT_EQ(regQueryInfoKey(h, info), ERROR_SUCCESS);
    EXPECT_EQ(info.values, 400u);
    for (const char* who : {"a", "b"})
        for (int i = 0; i < 200; i += 37)
            EXPECT_EQ(read(h, who + std::to_string(i)), who + std::to_string(i) + '\0');
    // No temporary file is left behind.
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(file).parent_path()))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"registry.keys", "registry.keys.lock"}));
    regCloseKey(h);
}

// A store that may not be written: the change is refused with the system's code and the file kept.
ZY_CHILD_CHECK(key_store_read_only_folder) {
    zytest::TempDir ro;
    zytest::KeyStoreScope scope(ro.file("registry.keys"));
    RegKey h = 0;
    ASSERT_EQ(regCreateKeyEx(HKEY_CURRENT_USER, "Kept", h), ERROR_SUCCESS);
    const std::string before = zytest::readBytes(ro.file("registry.keys"));
    std::filesystem::remove(ro.file("registry.keys.lock"));
    std::filesystem::permissions(ro.path(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(regSetValueEx(h, "v", REG_SZ, std::string("x\0", 2)), ERROR_ACCESS_DENIED);
    RegKey other = 0;
    EXPECT_EQ(regCreateKeyEx(HKEY_CURRENT_USER, "Other", other), ERROR_ACCESS_DENIED);
    EXPECT_EQ(zytest::readBytes(ro.file("registry.keys")), before);
    // Reading goes on.
    EXPECT_EQ(regOpenKeyEx(HKEY_CURRENT_USER, "kept", other), ERROR_SUCCESS);
}

TEST_F(KeyStore, AStoreThatMayNotBeWrittenRefusesChanges) {
    EXPECT_EQ(zytest::runChildAsNobody("key_store_read_only_folder", dir.str()), 0) << dir.read("child.err");
}

TEST(KeyTree, TheByteFormReadsBackAndNothingElseDoes) {
    KeyTree tree;
    KeyNode& lm = tree.roots[HKEY_LOCAL_MACHINE - HKEY_CLASSES_ROOT];
    lm.subKeys.push_back(KeyNode{
        "SOFTWARE", 1, {}, {KeyNode{"VEKSIDE", 2, {{"LastProj", REG_SZ, std::string("  1\0", 4)}}, {}}}});
    lm.values.push_back(KeyValue{"", REG_BINARY, std::string("\0\xFF", 2)});
    const std::string bytes = encodeKeyTree(tree);
    const auto back = decodeKeyTree(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(encodeKeyTree(*back), bytes);
    const KeyNode* key = back->roots[2].subKey("software");
    ASSERT_NE(key, nullptr);
    ASSERT_NE(key->subKey("VekSide"), nullptr);
    EXPECT_EQ(key->subKey("VekSide")->values[0].data, std::string("  1\0", 4));

    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(decodeKeyTree(bytes.substr(0, n)).has_value()) << n;
    EXPECT_FALSE(decodeKeyTree(bytes + '\0').has_value());
    // A count far beyond the bytes is refused before anything is made for it.
    std::string huge = bytes;
    huge.replace(8 + 4 + 8, 4, "\xFF\xFF\xFF\x7F");  // the first root's value count
    EXPECT_FALSE(decodeKeyTree(huge).has_value());
}
