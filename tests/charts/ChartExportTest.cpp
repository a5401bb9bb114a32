// The quellin-chart export: the picture its window shows after a resize, written as
// an image; a fault still writes what was drawn and ends with status 1.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "charts/ChartDrawing.h"

namespace {

// Status keeps -1 when the exporter times out or ends abnormally, so every comparison of status
// with 0, 1 or 2 fails rather than passing on a stale code.
struct Run {
    int status = -1;
    QString standardError;
};

// Starts the exporter in the current directory that init set, waits up to 60 seconds, and reads
// the exit code and error text only after a normal exit.
Run RunExport(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral(QUELLIN_CHART_EXE), arguments);
    Run run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) return run;
    run.status = process.exitCode();
    run.standardError = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Turns a chart colour into the opaque QRgb that QImage::pixel returns, so pixels can be compared
// directly.
QRgb Rgb(TColor color) { return qRgb(color.Red, color.Green, color.Blue); }

}  // namespace

class ChartExportTest : public QObject {
    Q_OBJECT

private slots:
    // The relative names the tests write and read, such as output_app_1_cdp.txt and chart.png,
    // resolve in dir_. The child process inherits this working directory, so it finds the same
    // files.
    void init() {
        previous_ = QDir::currentPath();
        QVERIFY(dir_.isValid());
        QVERIFY(QDir::setCurrent(dir_.path()));
    }
    // Restores the directory saved by init, so later code does not run inside dir_.
    void cleanup() { QDir::setCurrent(previous_); }

    // With count 4, step 10 and samples 1 3 2 5, the curve points are (0, 250), (10, 240), (20,
    // 245) and (30, 230). Each line leaves out its end pixel, so the checks come in pairs: the
    // last pixel drawn and the first pixel left out.
    void pngShowsTheWindowsPicture() {
        Write("output_app_1_cdp.txt", "4 10 1 3 2 5");
        const Run run = RunExport({"output_app_1_cdp.txt", "chart.png"});
        QCOMPARE(run.status, 0);
        QVERIFY(run.standardError.isEmpty());
        QImage image("chart.png");
        QVERIFY(!image.isNull());
        // The image is exactly the window's client size, not a size of its own.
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

    // A file name the exporter does not know needs --layout. Here the eye layout reads 5 points
    // per trace, 2 traces and step 3.
    void otherFileNamesTakeLayoutAndScaling() {
        Write("mine.txt", "5 2 3 0 0.5 1 0.5 0 0 -0.5 -1 -0.5 0");
        QCOMPARE(RunExport({"mine.txt", "eye.png", "--layout", "eye"}).status, 0);
        QImage image("eye.png");
        QCOMPARE(image.pixel(149, 250), Rgb(clBlue));
        QCOMPARE(image.pixel(60, 312), Rgb(clRed));  // deepest point of trace 2, drawn by its next segment

        Write("curve.txt", "4 10 0.5 -0.2 0.999 -0.003");
        // Under direct scaling the SVG's first segment runs from sample 0.5 at y 125.5 to sample
        // -0.2 at y 300.5, and x advances by the step, 10.
        QCOMPARE(RunExport({"curve.txt", "curve.svg", "--layout", "curve", "--scaling", "direct"}).status, 0);
        QFile svg("curve.svg");
        QVERIFY(svg.open(QIODevice::ReadOnly));
        const QByteArray text = svg.readAll();
        QVERIFY(text.contains("width=\"862\" height=\"613\""));
        QVERIFY(text.contains("<line x1=\"0.5\" y1=\"125.5\" x2=\"10.5\" y2=\"300.5\" stroke=\"#ff0000\"/>"));
        QVERIFY(text.contains("stroke=\"#0000ff\""));
    }

    // Three equal samples make the drawing fault. The axes drawn before the fault are still
    // written and the curve is missing, while the exit status is 1.
    void faultWritesWhatWasDrawnAndFails() {
        Write("output_app_1_cdp.txt", "3 10 2 2 2");
        const Run run = RunExport({"output_app_1_cdp.txt", "fault.png"});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.standardError.contains(QStringLiteral("Недопустимая операция")),
                 qPrintable(run.standardError));
        QImage image("fault.png");
        QVERIFY(!image.isNull());
        QCOMPARE(image.pixel(5, 100), Rgb(clBlue));
        QCOMPARE(image.pixel(20, 250), Rgb(clBlue));
        QCOMPARE(image.pixel(0, 250), Rgb(clBtnFace));  // no curve
    }

    // Each row is a command line the exporter must refuse before it draws anything. Curve needs a
    // scaling, only direct is accepted, and a known file name rejects a layout other than its own.
    void badUsage_data() {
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
    void badUsage() {
        QFETCH(QStringList, arguments);
        const Run run = RunExport(arguments);
        QCOMPARE(run.status, 2);
        QVERIFY(run.standardError.contains("Usage: quellin-chart"));
        // No row may leave x.png behind, because a refused command line writes no image.
        QVERIFY(!QFile::exists("x.png"));
    }

private:
    // Truncate matters because the same names are rewritten, and it ensures no bytes of an older,
    // longer content survive.
    static void Write(const QString& name, const QByteArray& bytes) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QString previous_;
    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(ChartExportTest)
#include "ChartExportTest.moc"
