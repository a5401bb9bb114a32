// Replacing a set of files: all or none, whatever refuses the writing (at the
// write, the sync or the close), and never a temporary file left behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/Errors.h"
#include "core/FileReplacement.h"
#include "support/FailingFileCalls.h"
#include "support/ScratchFolder.h"
#include "support/WithoutRootRights.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ThrowsMessage;
using testsupport::FailingFileCalls;
using testsupport::Listing;
using testsupport::ReadBytes;
using testsupport::WithoutRootRights;

const std::vector<std::string>& OutputNames() {
    static const std::vector<std::string> names = {"output_app_11_dachx.txt", "output_app_11_gachx.txt",
                                                   "output_app_11_gimp.txt"};
    return names;
}

// New contents for the three outputs; the last one longer than the others.
std::vector<FileContent> NewOutputs() {
    return {{"output_app_11_dachx.txt", "new gains\r\n"},
            {"output_app_11_gachx.txt", "new response\r\n"},
            {"output_app_11_gimp.txt", std::string(5000, 'h') + "\r\n"}};
}

// A folder "work" in the scratch folder, the three old outputs in it.
class FileReplacementTest : public testsupport::ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        fs::create_directory(Work());
        testsupport::WriteOldFiles(Work(), OutputNames());
    }
    fs::path Work() const { return Path("work"); }
    void Replace() const { ReplaceFiles(Work(), NewOutputs()); }
    void ExpectOldOutputs() const { testsupport::ExpectOldFiles(Work(), OutputNames()); }
};

TEST_F(FileReplacementTest, EveryFileGetsItsWholeContentAndNoTemporaryStays) {
    fs::remove(Work() / "output_app_11_gachx.txt");  // one of them new
    Replace();
    for (const FileContent& file : NewOutputs())
        EXPECT_EQ(ReadBytes(Work() / file.Name), file.Bytes) << file.Name;
    EXPECT_EQ(Listing(Work()), OutputNames());
}

TEST_F(FileReplacementTest, FolderThatCannotBeWrittenLeavesTheOldFiles) {
    fs::permissions(Work(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    {
        WithoutRootRights asUser;
        if (!WithoutRootRights::Unprivileged()) GTEST_SKIP() << "root who cannot give up its rights";
        EXPECT_THAT([this] { Replace(); },
                    ThrowsMessage<EFCreateError>(
                        "Не удается записать файл \"output_app_11_dachx.txt\": нет доступа"));
    }
    ExpectOldOutputs();
    EXPECT_EQ(Listing(Work()), OutputNames());
}

TEST_F(FileReplacementTest, FolderInPlaceOfTheLastFileLeavesTheFirstTwoAsTheyWere) {
    fs::remove(Work() / "output_app_11_gimp.txt");
    fs::create_directory(Work() / "output_app_11_gimp.txt");
    EXPECT_THAT(
        [this] { Replace(); },
        ThrowsMessage<EFCreateError>("Не удается записать файл \"output_app_11_gimp.txt\": это каталог"));
    EXPECT_EQ(ReadBytes(Work() / "output_app_11_dachx.txt"), "earlier output_app_11_dachx.txt\r\n");
    EXPECT_EQ(ReadBytes(Work() / "output_app_11_gachx.txt"), "earlier output_app_11_gachx.txt\r\n");
    EXPECT_EQ(Listing(Work()), OutputNames());
}

// A file that may not grow past 1000 bytes: the third temporary fails half-way,
// as on a full disk.
TEST_F(FileReplacementTest, WriteThatFailsHalfWayLeavesTheOldFilesAndNoTemporary) {
    rlimit previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        Replace();
    } catch (const EFCreateError& error) {
        message = error.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(message, "Не удается записать файл \"output_app_11_gimp.txt\": файл слишком велик");
    ExpectOldOutputs();
    EXPECT_EQ(Listing(Work()), OutputNames());
}

// In a shared folder (sticky, like /tmp) a user may replace a file of their own
// but not one of root's; the refusal comes only at the third rename, after the
// first two files were replaced, and they get their old state back.
TEST_F(FileReplacementTest, RenameRefusedAtTheLastFilePutsTheFirstTwoBack) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand files to another user";
    fs::permissions(Work(), fs::perms::all | fs::perms::sticky_bit);
    ASSERT_EQ(::chown((Work() / "output_app_11_dachx.txt").c_str(), WithoutRootRights::Nobody,
                      WithoutRootRights::Nobody),
              0);
    fs::remove(Work() / "output_app_11_gachx.txt");  // new: must be gone again
    {
        WithoutRootRights asUser;
        ASSERT_TRUE(WithoutRootRights::Unprivileged());
        EXPECT_THAT(
            [this] { Replace(); },
            ThrowsMessage<EFCreateError>("Не удается записать файл \"output_app_11_gimp.txt\": нет доступа"));
    }
    EXPECT_EQ(ReadBytes(Work() / "output_app_11_dachx.txt"), "earlier output_app_11_dachx.txt\r\n");
    EXPECT_FALSE(fs::exists(Work() / "output_app_11_gachx.txt"));
    EXPECT_EQ(ReadBytes(Work() / "output_app_11_gimp.txt"), "earlier output_app_11_gimp.txt\r\n");
    EXPECT_EQ(Listing(Work()),
              (std::vector<std::string>{"output_app_11_dachx.txt", "output_app_11_gimp.txt"}));
}

// A full disk, or a network file system that reports a failed write-back only at
// the sync or the close: each step's failure is a failed write, named with the
// file and the reason, before any target is touched.
TEST_F(FileReplacementTest, FailureAtWriteSyncOrCloseLeavesTheOldFilesAndNoTemporary) {
    struct Row {
        const char* name;
        FailingFileCalls::Step step;
        int error;
        int afterCalls;  // the calls that succeed first: the third file's step fails
        const char* message;
    };
    const Row rows[] = {
        {"FullDiskAtWrite", FailingFileCalls::Step::Write, ENOSPC, 2,
         "Не удается записать файл \"output_app_11_gimp.txt\": недостаточно места на диске"},
        {"WriteBackFailsAtSync", FailingFileCalls::Step::Sync, EIO, 2,
         "Не удается записать файл \"output_app_11_gimp.txt\": ошибка ввода-вывода"},
        {"QuotaAtClose", FailingFileCalls::Step::Close, EDQUOT, 0,
         "Не удается записать файл \"output_app_11_dachx.txt\": исчерпана дисковая квота"},
        {"FullDiskAtClose", FailingFileCalls::Step::Close, ENOSPC, 1,
         "Не удается записать файл \"output_app_11_gachx.txt\": недостаточно места на диске"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            FailingFileCalls failing(row.step, row.error, row.afterCalls);
            EXPECT_THAT([this] { Replace(); }, ThrowsMessage<EFCreateError>(row.message));
        }
        ExpectOldOutputs();
        EXPECT_EQ(Listing(Work()), OutputNames());
    }
}

// A user's file keeps who may read it: the replacement takes the old file's
// permission bits, a new file those of any new file.
TEST_F(FileReplacementTest, ReplacementKeepsThePermissionBitsOfTheFileItReplaces) {
    fs::permissions(Work() / "output_app_11_dachx.txt", fs::perms::owner_read | fs::perms::owner_write);
    fs::permissions(Work() / "output_app_11_gachx.txt", fs::perms::all);
    fs::remove(Work() / "output_app_11_gimp.txt");
    const mode_t mask = ::umask(022);
    Replace();
    ::umask(mask);
    const auto bits = [this](const char* name) {
        return fs::status(Work() / name).permissions() & fs::perms::mask;
    };
    EXPECT_EQ(bits("output_app_11_dachx.txt"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(bits("output_app_11_gachx.txt"), fs::perms::all);
    EXPECT_EQ(bits("output_app_11_gimp.txt"), fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read);
}

}  // namespace
