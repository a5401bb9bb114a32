// A chart window reports a drawing fault once per state of its file.

#include <gtest/gtest.h>

#include <stdexcept>

#include "charts/ChartFaultMemo.h"
#include "core/Errors.h"
#include "support/TempDir.h"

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
    const testsupport::TempDir dir;
    ChartFaultMemo memo;
    dir.Write("c.txt", "3 10 2 2 2");
    EXPECT_TRUE(Reported(memo, (dir / "c.txt").string(), true));
    EXPECT_FALSE(Reported(memo, (dir / "c.txt").string(), true));
    EXPECT_FALSE(Reported(memo, (dir / "c.txt").string(), true));

    // Same size, possibly the same modification time: the content still tells them apart.
    dir.Write("c.txt", "3 10 3 3 3");
    EXPECT_TRUE(Reported(memo, (dir / "c.txt").string(), true));
    EXPECT_FALSE(Reported(memo, (dir / "c.txt").string(), true));

    // A drawing without fault forgets: the next fault is reported even for the same file.
    EXPECT_FALSE(Reported(memo, (dir / "c.txt").string(), false));
    EXPECT_TRUE(Reported(memo, (dir / "c.txt").string(), true));
}

TEST(ChartFaultMemo, MissingFileIsAStateToo) {
    const testsupport::TempDir dir;
    ChartFaultMemo memo;
    EXPECT_TRUE(Reported(memo, (dir / "absent.txt").string(), true));
    EXPECT_FALSE(Reported(memo, (dir / "absent.txt").string(), true));
    dir.Write("absent.txt", "0");
    EXPECT_TRUE(Reported(memo, (dir / "absent.txt").string(), true));
}

TEST(FileState, TellsRewritesApart) {
    const testsupport::TempDir dir;
    EXPECT_FALSE(CurrentFileState((dir / "f.txt").string()).Exists);
    dir.Write("f.txt", "abc");
    const FileState first = CurrentFileState((dir / "f.txt").string());
    EXPECT_TRUE(first.Exists);
    EXPECT_EQ(first.Size, 3u);
    EXPECT_EQ(CurrentFileState((dir / "f.txt").string()), first);
    dir.Write("f.txt", "abd");
    EXPECT_NE(CurrentFileState((dir / "f.txt").string()), first);
}

}  // namespace
