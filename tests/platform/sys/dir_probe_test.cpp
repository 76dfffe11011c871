#include "platform/sys/dir_probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sys/file_io.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> Entries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

TEST(ProbeNewFile, AWritableFolderPassesAndKeepsNothing) {
    zytest::TempDir tmp;
    for (const std::string& dir : {tmp.path().string(), tmp.str()}) {
        EXPECT_TRUE(xpp::probeNewFile(dir, "XYXYXY.TXT")) << dir;
        EXPECT_TRUE(Entries(tmp.path()).empty());
    }
}

TEST(ProbeNewFile, AnExistingFileOfTheProbesNameKeepsItsBytes) {
    zytest::TempDir tmp;
    {
        std::ofstream(tmp.file("XYXYXY.TXT"), std::ios::binary) << "user data\r\n";
        std::ofstream(tmp.file("xyxyxy.txt"), std::ios::binary) << "lower";
    }
    EXPECT_TRUE(xpp::probeNewFile(tmp.path().string(), "XYXYXY.TXT"));
    EXPECT_EQ(Entries(tmp.path()), (std::vector<std::string>{"XYXYXY.TXT", "xyxyxy.txt"}));
    EXPECT_EQ(Bytes(tmp.file("XYXYXY.TXT")), "user data\r\n");
    EXPECT_EQ(Bytes(tmp.file("xyxyxy.txt")), "lower");
}

TEST(ProbeNewFile, AMissingFolderFailsWithItsErrorCode) {
    zytest::TempDir tmp;
    EXPECT_FALSE(xpp::probeNewFile(tmp.file("gone"), "XYXYXY.TXT"));
    EXPECT_EQ(xpp::fError(), 3);
    EXPECT_FALSE(xpp::probeNewFile(tmp.file("gone/deeper/"), "XYXYXY.TXT"));
    EXPECT_TRUE(Entries(tmp.path()).empty());
}
