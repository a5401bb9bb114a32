// Files written whole: a save that fails at any step, on a full disk above all,
// leaves the old file as it was and nothing else, and says why in Russian; an image
// that cannot be made is never written as a file of no bytes.

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Errors.h"
#include "platform/ImageFiles.h"
#include "platform/WholeFiles.h"
#include "support/FileBytes.h"
#include "support/FullDisk.h"
#include "support/TempDir.h"

namespace {

using testsupport::ReadBytes;

const std::string OldBytes = "the old file\r\n";

// Below the 16 KiB a buffered write keeps to itself until the flush, and above it.
const std::string SmallBytes(100, 'x');
const std::string LargeBytes(100 * 1024, 'y');

std::vector<std::string> Names(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a save threw: its message, or "" when it did not throw.
template <class Save>
std::string SaveError(Save&& save) {
    try {
        save();
    } catch (const EFCreateError& error) {
        return error.Message();
    }
    return "";
}

TEST(WriteWholeFile, ReplacesTheFileWhole) {
    const testsupport::TempDir dir;
    dir.Write("f.txt", OldBytes);
    for (const std::string* bytes : {&SmallBytes, &LargeBytes, &OldBytes}) {
        WriteWholeFile((dir / "f.txt").string(), *bytes);
        EXPECT_EQ(dir.Read("f.txt"), *bytes);
    }
    WriteWholeFile((dir / "empty.txt").string(), "");  // an empty pane saves an empty file
    EXPECT_TRUE(std::filesystem::exists(dir / "empty.txt"));
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"empty.txt", "f.txt"}));
}

// The disk refuses the write itself or the flush after it (where a full disk, a
// quota or a failing device shows with a small write): the error names the file and
// the reason, the old file is as it was and no temporary file is left.
TEST(WriteWholeFile, AFailingDiskLeavesTheOldFile) {
    struct Case {
        const char* name;
        WholeFileStep step;
        int error;
        const std::string* bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"full at the write, small", WholeFileStep::Write, ENOSPC, &SmallBytes,
         "недостаточно места на диске"},
        {"full at the write, large", WholeFileStep::Write, ENOSPC, &LargeBytes,
         "недостаточно места на диске"},
        {"full at the flush, small", WholeFileStep::Sync, ENOSPC, &SmallBytes, "недостаточно места на диске"},
        {"full at the flush, large", WholeFileStep::Sync, ENOSPC, &LargeBytes, "недостаточно места на диске"},
        {"quota at the flush", WholeFileStep::Sync, EDQUOT, &SmallBytes, "исчерпана дисковая квота"},
        {"device error at the flush", WholeFileStep::Sync, EIO, &SmallBytes, "ошибка ввода-вывода"},
        {"device error at the write", WholeFileStep::Write, EIO, &LargeBytes, "ошибка ввода-вывода"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::TempDir dir;
        dir.Write("data.txt", OldBytes);
        const std::string name = (dir / "data.txt").string();
        {
            const ScopedWholeFileFault fault(c.step, c.error);
            EXPECT_EQ(SaveError([&] { WriteWholeFile(name, *c.bytes); }),
                      "Не удается записать файл \"" + name + "\": " + c.reason);
        }
        EXPECT_EQ(dir.Read("data.txt"), OldBytes);
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"data.txt"});
        // The fault gone, the same save goes through.
        WriteWholeFile(name, *c.bytes);
        EXPECT_EQ(dir.Read("data.txt"), *c.bytes);
    }
}

// The same on a real full disk, small writes and large.
TEST(WriteWholeFile, AFullDiskLeavesTheOldFile) {
    const testsupport::TempDir dir;
    const testsupport::FullDisk disk(dir / "full");
    if (!disk.Unavailable().empty()) GTEST_SKIP() << disk.Unavailable();
    testsupport::WriteBytes(disk / "data.txt", OldBytes);
    ASSERT_TRUE(disk.Fill());
    const std::string name = (disk / "data.txt").string();
    for (const std::string* bytes : {&SmallBytes, &LargeBytes}) {
        SCOPED_TRACE(bytes->size());
        EXPECT_EQ(SaveError([&] { WriteWholeFile(name, *bytes); }),
                  "Не удается записать файл \"" + name + "\": недостаточно места на диске");
        EXPECT_EQ(ReadBytes(disk / "data.txt"), OldBytes);
        EXPECT_EQ(disk.Names(), std::vector<std::string>{"data.txt"});
    }
}

// A drawing without pixels makes no image: its save is an error and writes nothing,
// neither a new file nor over an old one.
TEST(DrawingImage, AnImageWithoutPixelsIsNoFile) {
    struct Case {
        const char* name;
        ImageFormat format;
        std::int32_t width;
        std::int32_t height;
        const char* reason;
    };
    const Case cases[] = {
        {"PNG, no height", ImageFormat::Png, 862, 0, "в рисунке нет ни одной точки (862 × 0)"},
        {"PDF, no height", ImageFormat::Pdf, 862, 0, "в рисунке нет ни одной точки (862 × 0)"},
        {"SVG, no height", ImageFormat::Svg, 862, 0, "в рисунке нет ни одной точки (862 × 0)"},
        {"PNG, no width", ImageFormat::Png, 0, 613, "в рисунке нет ни одной точки (0 × 613)"},
        {"PDF, nothing", ImageFormat::Pdf, 0, 0, "в рисунке нет ни одной точки (0 × 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::TempDir dir;
        DrawingImage image(c.format, c.width, c.height, clBtnFace);
        image.Canvas().FillRect(Rect(0, 0, c.width, c.height));
        EXPECT_FALSE(image.Bytes(QStringLiteral("chart")).has_value());
        const std::string fresh = (dir / "new.img").string();
        EXPECT_EQ(SaveError([&] { image.Save(fresh, QStringLiteral("chart")); }),
                  "Не удается записать файл \"" + fresh + "\": " + c.reason);
        dir.Write("old.img", OldBytes);
        EXPECT_NE(SaveError([&] { image.Save((dir / "old.img").string(), QStringLiteral("chart")); }), "");
        EXPECT_EQ(dir.Read("old.img"), OldBytes);
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"old.img"});
    }
}

// A drawing with pixels makes an image of its format, never empty.
TEST(DrawingImage, EveryFormatMakesItsFile) {
    const testsupport::TempDir dir;
    for (const ImageFormat format : {ImageFormat::Png, ImageFormat::Svg, ImageFormat::Pdf}) {
        DrawingImage image(format, 30, 20, clBtnFace);
        image.Canvas().FillRect(Rect(0, 0, 30, 20));
        image.Canvas().MoveTo(1, 1);
        image.Canvas().LineTo(20, 10);
        const std::string name = "chart" + std::string(ImageExtension(format));
        image.Save((dir / name).string(), QStringLiteral("chart"));
        const std::string bytes = dir.Read(name);
        const std::string_view head[] = {"\x89PNG", "<?xml", "%PDF-"};
        EXPECT_EQ(bytes.substr(0, head[static_cast<int>(format)].size()), head[static_cast<int>(format)])
            << name;
    }
}

}  // namespace
