/*
 * Runs probeNewFile against temporary folders and compares their contents afterwards. The probe
 * reports whether a new file can be created, and these cases require that it leaves no trace,
 * whether it succeeds or fails.
 */
#include "platform/sys/dir_probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sys/file_io.h"
#include "support/dir_listing.h"
#include "support/temp_dir.h"

using zytest::Bytes;
using zytest::Entries;

TEST(ProbeNewFile, AWritableFolderPassesAndKeepsNothing) {
    zytest::TempDir tmp;
    // The folder is passed both as a plain path and with a slash at its end.
    for (const std::string& dir : {tmp.path().string(), tmp.str()}) {
        EXPECT_TRUE(xpp::probeNewFile(dir, "XYXYXY.TXT")) << dir;
        EXPECT_TRUE(Entries(tmp.path()).empty());
    }
}

// Names differing in case are separate files on Linux, so both spellings are taken here. Opening
// either for writing would truncate it.
TEST(ProbeNewFile, AnExistingFileOfTheProbesNameKeepsItsBytes) {
    zytest::TempDir tmp;
    {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // the probe runs.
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
    // Read right after the failing call, before the next probe can replace the code.
    EXPECT_EQ(xpp::fError(), 3);
    EXPECT_FALSE(xpp::probeNewFile(tmp.file("gone/deeper/"), "XYXYXY.TXT"));
    // A failing probe must not create the missing folders either.
    EXPECT_TRUE(Entries(tmp.path()).empty());
}
