// The quellin-chart export: the picture its window shows after a resize, written as
// a PNG of its pixels or as SVG or PDF of its lines; a fault still writes what was
// drawn and ends with status 1.

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QtTest>
#include <memory>

#include "charts/ChartDrawing.h"
#include "core/VectorCanvas.h"
#include "support/FullDisk.h"
#include "support/HostileFiles.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"

namespace {

struct Run {
    int status = -1;
    QString standardError;
};

// Runs the tool in `folder`, so the names of the arguments are the chart windows' own.
Run RunExport(const std::filesystem::path& folder, const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.start(QStringLiteral(QUELLIN_CHART_EXE), arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return run;
    run.status = process.exitCode();
    run.standardError = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QRgb Rgb(TColor color) { return qRgb(color.Red, color.Green, color.Blue); }

}  // namespace

class ChartExportTest : public QObject {
    Q_OBJECT

private slots:
    // Every case in a folder of its own.
    void init() { dir_ = std::make_unique<testsupport::TempDir>(); }
    void cleanup() { dir_.reset(); }

    void PngShowsTheWindowsPicture() {
        Write("output_app_1_cdp.txt", "4 10 1 3 2 5");
        const Run run = RunExport(dir_->Path(), {"output_app_1_cdp.txt", "chart.png"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.standardError.isEmpty());
        QImage image(Path("chart.png"));
        QVERIFY(!image.isNull());
        QCOMPARE(image.width(), ChartClientSize.Width);
        QCOMPARE(image.height(), ChartClientSize.Height);
        QCOMPARE(image.pixel(5, 1), Rgb(clBlue));     // the vertical axis up to (5, 1)
        QCOMPARE(image.pixel(5, 0), Rgb(clBtnFace));  // (5, 0) is left out
        QCOMPARE(image.pixel(5, 500), Rgb(clBlue));   // start pixel of the axis
        QCOMPARE(image.pixel(5, 501), Rgb(clBtnFace));
        QCOMPARE(image.pixel(39, 250), Rgb(clBlue));  // baseline, its end pixel (40, 250) left out
        QCOMPARE(image.pixel(40, 250), Rgb(clBtnFace));
        QCOMPARE(image.pixel(0, 250), Rgb(clRed));  // first point of the curve
        QCOMPARE(image.pixel(10, 240), Rgb(clRed));
        QCOMPARE(image.pixel(29, 231), Rgb(clRed));  // last pixel of the segment to (30, 230)
        QCOMPARE(image.pixel(30, 230), Rgb(clBtnFace));
        QCOMPARE(image.pixel(400, 300), Rgb(clBtnFace));
        QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), Rgb(clBtnFace));
    }

    void OtherFileNamesTakeLayoutAndScaling() {
        Write("mine.txt", "5 2 3 0 0.5 1 0.5 0 0 -0.5 -1 -0.5 0");
        QCOMPARE(RunExport(dir_->Path(), {"mine.txt", "eye.png", "--layout", "eye"}).status, 0);
        QImage image(Path("eye.png"));
        QCOMPARE(image.pixel(149, 250), Rgb(clBlue));
        QCOMPARE(image.pixel(60, 312), Rgb(clRed));  // deepest point of trace 2, drawn by its next segment

        Write("curve.txt", "4 10 0.5 -0.2 0.999 -0.003");
        QCOMPARE(
            RunExport(dir_->Path(), {"curve.txt", "curve.png", "--layout", "curve", "--scaling", "direct"})
                .status,
            0);
        QImage png(Path("curve.png"));
        QCOMPARE(png.pixel(0, 125), Rgb(clRed));
        QCOMPARE(png.pixel(20, 2), Rgb(clRed));  // the steep segment up to (20, 1)
    }

    // SVG and PDF hold the lines of the drawing the window makes after a resize (the
    // background filled, then the chart), the SVG exactly as the vector canvas writes
    // it; a fault keeps what was drawn before it, as the PNG does.
    void SvgAndPdfAreTheDrawingAsVectors_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("direct scaling, steep segments")
            << "output_app_5_gc.txt" << QByteArray("4 10 0.5 -0.2 0.999 -0.003");
        QTest::newRow("eye diagram, traces back and forth")
            << "output_app_4_gddia.txt" << QByteArray("5 2 3 0 0.5 1 0.5 0 0 -0.5 -1 -0.5 0");
        QTest::newRow("a fault: the axes alone") << "output_app_1_cdp.txt" << QByteArray("3 10 2 2 2");
    }
    void SvgAndPdfAreTheDrawingAsVectors() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        Write(file, content);
        const int status = RunExport(dir_->Path(), {file, "chart.png"}).status;
        QCOMPARE(RunExport(dir_->Path(), {file, "chart.svg"}).status, status);
        QCOMPARE(RunExport(dir_->Path(), {file, "chart.pdf"}).status, status);

        VectorCanvas expected(ChartClientSize.Width, ChartClientSize.Height, clBtnFace);
        expected.FillRect(Rect(0, 0, ChartClientSize.Width, ChartClientSize.Height));
        const auto member = FindChartMemberByFileName(file.toStdString());
        NumberInputStream stream{*dir_ / file.toStdString()};
        try {
            DrawChart(stream, member->Layout, member->Scaling, expected);
        } catch (const std::exception&) {
        }
        const QByteArray svg = Read("chart.svg");
        QCOMPARE(svg, QByteArray::fromStdString(SvgOfDrawing(expected)));
        const QSize size(ChartClientSize.Width, ChartClientSize.Height);
        QCOMPARE(testsupport::SvgProblem(svg, size), QString());
        QCOMPARE(testsupport::PdfProblem(Read("chart.pdf"), size), QString());
    }

    // The demo's noise chart, 50 samples, and its eye diagram, 32 traces of 21 points,
    // stay small as vectors: a few kilobytes, some 16 bytes a point.
    void DemoChartsAreSmallVectorImages_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("limit");
        QTest::newRow("noise, 50 samples") << "output_app_2_cdn.txt" << 4096;
        QTest::newRow("eye diagram, 672 samples") << "output_app_4_gddia.txt" << 672 * 16;
    }
    void DemoChartsAreSmallVectorImages() {
        QFETCH(QString, file);
        QFETCH(int, limit);
        const QString demo = QStringLiteral(QUELLIN_DEMO_DIR "/") + file;
        QCOMPARE(RunExport(dir_->Path(), {demo, "chart.svg"}).status, 0);
        QCOMPARE(RunExport(dir_->Path(), {demo, "chart.pdf"}).status, 0);
        const QByteArray svg = Read("chart.svg");
        QVERIFY2(svg.size() < limit, qPrintable(QString::number(svg.size())));
        QVERIFY(svg.contains("<polyline stroke=\"#ff0000\""));
        QVERIFY(Read("chart.pdf").size() < limit);
    }

    void FaultWritesWhatWasDrawnAndFails() {
        Write("output_app_1_cdp.txt", "3 10 2 2 2");
        const Run run = RunExport(dir_->Path(), {"output_app_1_cdp.txt", "fault.png"});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.standardError.contains(QStringLiteral("Недопустимая операция")),
                 qPrintable(run.standardError));
        QImage image(Path("fault.png"));
        QVERIFY(!image.isNull());
        QCOMPARE(image.pixel(5, 100), Rgb(clBlue));
        QCOMPARE(image.pixel(20, 250), Rgb(clBlue));
        QCOMPARE(image.pixel(0, 250), Rgb(clBtnFace));  // no curve
    }

    // A file that does not open draws as the window draws it, bare axes, but the tool
    // says so and fails. An image that cannot be written fails too, after the drawing.
    void MissingInputOrUnwritableImageFails() {
        QFile::remove(Path("output_app_1_cdp.txt"));
        const Run missing = RunExport(dir_->Path(), {"output_app_1_cdp.txt", "missing.png"});
        QCOMPARE(missing.status, 1);
        QCOMPARE(missing.standardError,
                 QStringLiteral("quellin-chart: не удается открыть файл \"output_app_1_cdp.txt\" (файл не "
                                "найден); на рисунке только оси\n"));
        QImage bare(Path("missing.png"));
        QVERIFY(!bare.isNull());
        QCOMPARE(bare.pixel(5, 100), Rgb(clBlue));     // the vertical axis
        QCOMPARE(bare.pixel(0, 250), Rgb(clBtnFace));  // the baseline runs from 5 to 0: its end is left out
        QCOMPARE(bare.pixel(4, 250), Rgb(clBlue));

        Write("output_app_1_cdp.txt", "4 10 1 3 2 5");
        const Run unwritable = RunExport(dir_->Path(), {"output_app_1_cdp.txt", "no-such-dir/chart.svg"});
        QCOMPARE(unwritable.status, 1);
        QVERIFY2(unwritable.standardError.startsWith(
                     QStringLiteral("Ошибка: Не удается записать файл \"no-such-dir/chart.svg\"")),
                 qPrintable(unwritable.standardError));
        QVERIFY(!QFile::exists(Path("no-such-dir")));
    }

    // A full disk: the image drawn before stays as it was, byte for byte, and the tool
    // says why and fails, whether the write was to go into a buffer or not. A write
    // smaller than a buffer is where a save could report success and leave a file of
    // no bytes.
    void FullDiskKeepsTheOldImageAndFails_data() {
        QTest::addColumn<QString>("image");
        QTest::newRow("PNG") << "chart.png";
        QTest::newRow("SVG") << "chart.svg";
        QTest::newRow("PDF") << "chart.pdf";
    }
    void FullDiskKeepsTheOldImageAndFails() {
        QFETCH(QString, image);
        const testsupport::FullDisk disk(*dir_ / "full");
        if (!disk.Unavailable().empty()) QSKIP(disk.Unavailable().c_str());
        const QString target = QStringLiteral("full/") + image;
        Write("output_app_1_cdp.txt", "4 10 1 3 2 5");
        QCOMPARE(RunExport(dir_->Path(), {"output_app_1_cdp.txt", target}).status, 0);
        const QByteArray old = Read(target);
        QVERIFY(!old.isEmpty());
        QVERIFY(disk.Fill());

        Write("output_app_1_cdp.txt", "4 10 5 3 2 1");
        const Run run = RunExport(dir_->Path(), {"output_app_1_cdp.txt", target});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.standardError, QStringLiteral("Ошибка: Не удается записать файл \"") + target +
                                        QStringLiteral("\": недостаточно места на диске\n"));
        QVERIFY(Read(target) == old);
        QCOMPARE(disk.Names(), std::vector<std::string>{image.toStdString()});
    }

    // Whatever lies under the input's name instead of a file, the tool draws the bare
    // axes at once, says why, and fails; it never waits on a FIFO nor reads a device.
    void InputThatIsNoFileDrawsTheBareAxesAtOnce_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        for (const testsupport::HostileCase& c : testsupport::HostileCases())
            QTest::newRow(c.Name) << static_cast<int>(c.Kind) << QString::fromUtf8(c.Reason);
    }
    void InputThatIsNoFileDrawsTheBareAxesAtOnce() {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        testsupport::MakeHostile(*dir_ / "output_app_1_cdp.txt", static_cast<testsupport::Hostile>(kind));
        // A tool that waited on the name would be killed at the run's timeout: status -1.
        const Run run = RunExport(dir_->Path(), {"output_app_1_cdp.txt", "chart.png"});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.standardError,
                 QStringLiteral("quellin-chart: не удается открыть файл \"output_app_1_cdp.txt\" (") +
                     reason + QStringLiteral("); на рисунке только оси\n"));
        QImage bare(Path("chart.png"));
        QCOMPARE(bare.pixel(5, 100), Rgb(clBlue));
    }

    // Files the window takes as they come still draw and succeed: short, malformed, and
    // more samples than the 99 of old.
    void ShortMalformedAndLongFilesDraw_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QPoint>("redPixel");
        // Shifted range: 1 and 3 give (0, 250) and (10, 230); (9, 231) is the segment's last pixel.
        QTest::newRow("short: the curve ends at the last sample read")
            << "output_app_1_cdp.txt" << QByteArray("4 10 1 3") << QPoint(9, 231);
        QTest::newRow("malformed: a token that is not a number ends it")
            << "output_app_1_cdp.txt" << QByteArray("4 10 1 3 x 5") << QPoint(9, 231);
        // Direct: 0 and 0.5 alternate between y = 250 and y = 125; the last segment runs
        // from (592, 250) to (596, 125), far beyond the 99th point at x = 392.
        QByteArray many = "150 4\n";
        for (int i = 0; i < 150; ++i) many += (i % 2 ? "0.5 " : "0 ");
        QTest::newRow("150 samples: plotted whole") << "output_app_5_gc.txt" << many << QPoint(592, 249);
    }
    void ShortMalformedAndLongFilesDraw() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QPoint, redPixel);
        Write(file, content);
        const Run run = RunExport(dir_->Path(), {file, "chart.png"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.standardError.isEmpty());
        QImage image(Path("chart.png"));
        QCOMPARE(image.pixel(5, 100), Rgb(clBlue));
        QCOMPARE(image.pixel(redPixel), Rgb(clRed));
    }

    void BadUsage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("no output") << QStringList{"output_app_1_cdp.txt"};
        QTest::newRow("unknown image kind") << QStringList{"output_app_1_cdp.txt", "x.bmp"};
        QTest::newRow("unknown file without layout") << QStringList{"mine.txt", "x.png"};
        QTest::newRow("curve without scaling") << QStringList{"mine.txt", "x.png", "--layout", "curve"};
        QTest::newRow("unknown scaling")
            << QStringList{"mine.txt", "x.png", "--layout", "curve", "--scaling", "log"};
        QTest::newRow("contradicts the window")
            << QStringList{"output_app_1_cdp.txt", "x.png", "--layout", "eye"};
        QTest::newRow("unknown option") << QStringList{"output_app_1_cdp.txt", "x.png", "--fast"};
    }
    void BadUsage() {
        QFETCH(QStringList, arguments);
        const Run run = RunExport(dir_->Path(), arguments);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.standardError.startsWith(QStringLiteral("quellin-chart: ")) &&
                     run.standardError.endsWith(QStringLiteral("\nСправка: quellin-chart --help\n")),
                 qPrintable(run.standardError));
        QVERIFY(!QFile::exists(Path("x.png")));
    }

private:
    QString Path(const char* name) const { return QString::fromStdString((*dir_ / name).string()); }
    QString Path(const QString& name) const { return Path(name.toUtf8().constData()); }
    QByteArray Read(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Write(const QString& name, const QByteArray& bytes) const {
        dir_->Write(name.toStdString(),
                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    }

    std::unique_ptr<testsupport::TempDir> dir_;
};

QTEST_GUILESS_MAIN(ChartExportTest)
#include "ChartExportTest.moc"
