// The texts the launchers and the version switch compose: FD.BAT's lines and the compiler root.
#include <gtest/gtest.h>

#include "app/project/workspace/compiler_root.h"
#include "app/project/workspace/tool_start.h"

namespace zy {
namespace {

TEST(BatchText, FdBatchSplitsADriveAndLeavesTheDriveLineEmptyWithoutOne) {
    EXPECT_EQ(FdBatchText("/home/u/w/", "Start x "), "\r\nCD \"/home/u/w/\"\r\nStart x \r\n");
    EXPECT_EQ(FdBatchText("C:\\W\\", "Start \"fd\" C:\\W\\A.XFF"),
              "C:\r\nCD \"\\W\\\"\r\nStart \"fd\" C:\\W\\A.XFF\r\n");
    EXPECT_EQ(FdBatchText("/", "Start \"p\""), "\r\nCD \"/\"\r\nStart \"p\"\r\n");
    EXPECT_EQ(FdBatchText("/c d/", "Start \"p\""), "\r\nCD \"/c d/\"\r\nStart \"p\"\r\n");
}

TEST(BatchText, TheCompilerRootIsTheCompilersFolderBesideTheVersionFolder) {
    const struct {
        const char* compiler;
        const char* verDir;
        const char* root;  // nullptr: not found
    } cases[] = {
        {"/opt/xpp/bin/xpp", "/opt/xpp1.6", "/opt/xpp"},
        {"/opt/xpp", "/opt/xpp1.6", "/opt/xpp"},
        {"D:\\Alaska\\Xppw32\\bin\\xpp.exe", "d:\\alaska1.6", "D:\\Alaska"},
        {"/opt/xpp/bin/xpp", "/srv/xpp1.6", nullptr},
        {"/opt/xpp/bin/xpp", "/opt/sub/xpp1.6", nullptr},
        {"/opt/", "/opt/xpp1.6", nullptr},
        {"/opt//xpp", "/opt/xpp1.6", nullptr},
        {"/opt/xpp/bin/xpp", "xpp1.6", nullptr},
        {"", "/opt/xpp1.6", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.compiler) + " | " + c.verDir);
        const auto root = CompilerRoot(c.compiler, c.verDir);
        if (c.root) {
            // Stops here on an empty result, since the next line dereferences it.
            ASSERT_TRUE(root);
            EXPECT_EQ(*root, c.root);
        } else {
            EXPECT_FALSE(root);
        }
    }
    EXPECT_EQ(LastName("/opt/xpp1.6"), "xpp1.6");
    EXPECT_EQ(LastName("D:\\Alaska"), "Alaska");
    EXPECT_EQ(LastName("plain"), "plain");
}

}  // namespace
}  // namespace zy
