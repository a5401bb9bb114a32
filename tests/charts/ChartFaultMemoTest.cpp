// A chart window reports a drawing fault once per state of its file.

#include <gtest/gtest.h>

#include <stdexcept>

#include "TempDir.h"
#include "charts/ChartFaultMemo.h"
#include "platform/Errors.h"

namespace {

// Runs one drawing through the memo and says whether a fault came out of it.
bool Reported(ChartFaultMemo& memo, const std::string& file, bool faults) {
    try {
        memo.Run(file, [&] {
            if (faults) throw EInvalidOp();
        });
    } catch (const EInvalidOp&) {
        return true;
    }
    return false;
}

TEST(ChartFaultMemo, ReportsOncePerFileState) {
    TempWorkingDir dir;
    ChartFaultMemo memo;
    TempWorkingDir::Write("c.txt", "3 10 2 2 2");
    EXPECT_TRUE(Reported(memo, "c.txt", true));
    EXPECT_FALSE(Reported(memo, "c.txt", true));
    EXPECT_FALSE(Reported(memo, "c.txt", true));

    // Same size, possibly the same modification time: the content still tells them apart.
    TempWorkingDir::Write("c.txt", "3 10 3 3 3");
    EXPECT_TRUE(Reported(memo, "c.txt", true));
    EXPECT_FALSE(Reported(memo, "c.txt", true));

    // A drawing without fault forgets: the next fault is reported even for the same file.
    EXPECT_FALSE(Reported(memo, "c.txt", false));
    EXPECT_TRUE(Reported(memo, "c.txt", true));
}

TEST(ChartFaultMemo, MissingFileIsAStateToo) {
    TempWorkingDir dir;
    ChartFaultMemo memo;
    EXPECT_TRUE(Reported(memo, "absent.txt", true));
    EXPECT_FALSE(Reported(memo, "absent.txt", true));
    TempWorkingDir::Write("absent.txt", "0");
    EXPECT_TRUE(Reported(memo, "absent.txt", true));
}

TEST(FileState, TellsRewritesApart) {
    TempWorkingDir dir;
    EXPECT_FALSE(CurrentFileState("f.txt").Exists);
    TempWorkingDir::Write("f.txt", "abc");
    const FileState first = CurrentFileState("f.txt");
    EXPECT_TRUE(first.Exists);
    EXPECT_EQ(first.Size, 3u);
    EXPECT_EQ(CurrentFileState("f.txt"), first);
    TempWorkingDir::Write("f.txt", "abd");
    EXPECT_NE(CurrentFileState("f.txt"), first);
}

}  // namespace
