// A chart window reports a drawing fault once per state of its file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <typeinfo>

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

// The dynamic type of what `call` throws; "" when it returns.
std::string ThrownType(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return typeid(error).name();
    } catch (int) {
        return "int";
    }
    return "";
}

// Stamps the file with the given modification time and says what the file system
// kept of it (a file system clamps a time it cannot store).
timespec StampModified(const std::string& file, std::int64_t seconds, long nanoseconds) {
    const timespec times[2] = {{static_cast<time_t>(seconds), nanoseconds},
                               {static_cast<time_t>(seconds), nanoseconds}};
    if (::utimensat(AT_FDCWD, file.c_str(), times, 0) != 0) return {};
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) return {};
    return status.st_mtim;
}

// 2500-01-01 00:00:00 UTC. Past 2262 (9 223 372 036 s) a time in nanoseconds is beyond
// 64 bits: the file's state must still be read and told apart without overflow (the
// sanitizer build traps a signed overflow).
constexpr std::int64_t Year2500 = 16'725'225'600;
constexpr std::int64_t LastSecondInNanoseconds = std::numeric_limits<std::int64_t>::max() / 1'000'000'000;

TEST(FileState, FarFutureModificationTime) {
    const testsupport::TempDir dir;
    const std::string file = (dir / "c.txt").string();
    dir.Write("c.txt", "3 10 2 2 2");
    const timespec kept = StampModified(file, Year2500, 5);
    if (kept.tv_sec <= LastSecondInNanoseconds) {
        GTEST_SKIP() << "the file system keeps no time past 2262 (kept " << kept.tv_sec << " s)";
    }
    const FileState state = CurrentFileState(file);
    EXPECT_TRUE(state.Exists);
    EXPECT_EQ(state.ModifiedSeconds, kept.tv_sec);
    EXPECT_EQ(state.ModifiedNanoseconds, kept.tv_nsec);
    EXPECT_EQ(CurrentFileState(file), state);

    // A second earlier, same bytes: another state, so the memo reports the fault again.
    ChartFaultMemo memo;
    EXPECT_TRUE(Reported(memo, file, true));
    EXPECT_FALSE(Reported(memo, file, true));
    const timespec earlier = StampModified(file, kept.tv_sec - 1, kept.tv_nsec);
    ASSERT_EQ(earlier.tv_sec, kept.tv_sec - 1);
    EXPECT_NE(CurrentFileState(file), state);
    EXPECT_TRUE(Reported(memo, file, true));
    EXPECT_FALSE(Reported(memo, file, true));
}

// Only the faults a drawing raises on its file's numbers are remembered and swallowed;
// anything else passes on each time, as thrown, and leaves the memo as it was.
TEST(ChartFaultMemo, SwallowsOnlyTheFaultsOfADrawing) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        bool isFault;
    };
    const Case cases[] = {
        {"EZeroDivide", [] { throw EZeroDivide(); }, true},
        {"EInvalidOp", [] { throw EInvalidOp(); }, true},
        {"EOverflow with context",
         [] {
             EOverflow fault;
             fault.AddContext("Отсчет 3: ");
             throw fault;
         },
         true},
        {"EDivByZero", [] { throw EDivByZero(); }, true},
        {"std::bad_alloc", [] { throw std::bad_alloc(); }, false},
        {"std::runtime_error", [] { throw std::runtime_error("other"); }, false},
        {"EFOpenError", [] { throw EFOpenError("c.txt", "нет доступа"); }, false},
        {"plain Exception", [] { throw Exception("other"); }, false},
        {"int", [] { throw 7; }, false},
    };
    const testsupport::TempDir dir;
    const std::string file = (dir / "c.txt").string();
    dir.Write("c.txt", "3 10 2 2 2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChartFaultMemo memo;
        const std::string thrown = ThrownType(c.raise);
        const auto run = [&] { return ThrownType([&] { memo.Run(file, c.raise); }); };
        const std::string later = c.isFault ? "" : thrown;
        EXPECT_EQ(run(), thrown);
        EXPECT_EQ(run(), later);
        EXPECT_EQ(run(), later);
        if (c.isFault) continue;

        // A fault remembered for the file: what is not a fault still passes, and the
        // memo keeps the fault it remembers.
        EXPECT_TRUE(Reported(memo, file, true));
        EXPECT_EQ(run(), thrown);
        EXPECT_FALSE(Reported(memo, file, true));
    }
}

}  // namespace
