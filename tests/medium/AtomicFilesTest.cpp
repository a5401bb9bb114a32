// Replacing the three files: all or none, whatever refuses the writing, and never
// a temporary file left behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "MediumTestSupport.h"
#include "core/Errors.h"
#include "medium/AtomicFiles.h"

namespace {

using namespace mediumtest;
using ::testing::ThrowsMessage;

// New contents for the three outputs; the last one longer than the others.
std::vector<FileContent> NewOutputs() {
    return {{"output_app_11_dachx.txt", "new gains\r\n"},
            {"output_app_11_gachx.txt", "new response\r\n"},
            {"output_app_11_gimp.txt", std::string(5000, 'h') + "\r\n"}};
}

// A folder "work" in the scratch folder, the three old outputs in it.
class AtomicFilesTest : public ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        fs::create_directory(Work());
        WriteOldOutputs(Work());
    }
    fs::path Work() const { return Path("work"); }
    void Replace() const { ReplaceFiles(Work(), NewOutputs()); }
};

TEST_F(AtomicFilesTest, EveryFileGetsItsWholeContentAndNoTemporaryStays) {
    fs::remove(Work() / "output_app_11_gachx.txt");  // one of them new
    Replace();
    for (const FileContent& file : NewOutputs())
        EXPECT_EQ(ReadBytes(Work() / file.Name), file.Bytes) << file.Name;
    EXPECT_EQ(Listing(Work()), OutputNames());
}

TEST_F(AtomicFilesTest, FolderThatCannotBeWrittenLeavesTheOldFiles) {
    fs::permissions(Work(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    {
        WithoutRootRights asUser;
        if (!WithoutRootRights::Unprivileged()) GTEST_SKIP() << "root who cannot give up its rights";
        EXPECT_THAT([this] { Replace(); },
                    ThrowsMessage<EFCreateError>(
                        "Не удается записать файл \"output_app_11_dachx.txt\": нет доступа"));
    }
    ExpectOldOutputs(Work());
    EXPECT_EQ(Listing(Work()), OutputNames());
}

TEST_F(AtomicFilesTest, FolderInPlaceOfTheLastFileLeavesTheFirstTwoAsTheyWere) {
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
TEST_F(AtomicFilesTest, WriteThatFailsHalfWayLeavesTheOldFilesAndNoTemporary) {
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
    ExpectOldOutputs(Work());
    EXPECT_EQ(Listing(Work()), OutputNames());
}

// In a shared folder (sticky, like /tmp) a user may replace a file of their own
// but not one of root's; the refusal comes only at the third rename, after the
// first two files were replaced, and they get their old state back.
TEST_F(AtomicFilesTest, RenameRefusedAtTheLastFilePutsTheFirstTwoBack) {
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

}  // namespace
