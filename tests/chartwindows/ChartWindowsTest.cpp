// The chart windows: each plots its own file, a paint draws over the erased
// background while a resize clears first, a drawing fault is shown once per state
// of the file rather than at every repaint, and what a window shows can be saved
// as PNG, SVG or PDF and copied, the image quellin-chart draws of the same file.

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "charts/ChartDrawing.h"
#include "chartwindows/Grafik_app_1.h"
#include "chartwindows/Grafik_app_2.h"
#include "chartwindows/Grafik_app_3.h"
#include "chartwindows/Grafik_app_4.h"
#include "chartwindows/Grafik_app_5.h"
#include "chartwindows/Grafik_app_6.h"
#include "chartwindows/Grafik_app_7.h"
#include "core/Errors.h"
#include "core/Reporter.h"
#include "support/GuiTestSupport.h"
#include "support/ImageFiles.h"

namespace {

void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// What a window shows after a full paint: the background, then the chart of its file.
RasterCanvas ExpectedDrawing(const ChartMember& member) {
    RasterCanvas canvas(ChartClientSize.Width, ChartClientSize.Height, clBtnFace);
    try {
        DrawChartMember(member, canvas);
    } catch (const std::exception&) {
    }
    return canvas;
}

// The first pixel, scanning rows from the top, where the window's image and the
// expected one differ, inside or outside `region`; empty when they agree there.
QString FirstDifference(const RasterCanvas& shown, const RasterCanvas& expected, const QRegion& region,
                        bool inside) {
    if (shown.Width() != expected.Width() || shown.Height() != expected.Height()) return "size differs";
    for (int y = 0; y < shown.Height(); ++y) {
        for (int x = 0; x < shown.Width(); ++x) {
            if (region.contains(QPoint(x, y)) != inside) continue;
            if (!(shown.PixelAt(x, y) == expected.PixelAt(x, y)))
                return QStringLiteral("(%1, %2)").arg(x).arg(y);
        }
    }
    return QString();
}

// Sends the window the expose its platform sends when `clientRect` of its client
// area comes into view again.
void Expose(TForm& form, const QRect& clientRect) {
    QExposeEvent event(QRegion(clientRect.translated(form.Client()->pos())));
    QCoreApplication::sendEvent(form.windowHandle(), &event);
}

// What quellin-chart writes of the chart file in the working directory.
QByteArray ExportedImage(const QString& file, const QString& extension) {
    const QString image = QStringLiteral("exported.") + extension;
    QFile::remove(image);
    QProcess process;
    process.start(QStringLiteral(QUELLIN_CHART_EXE), {file, image});
    if (!process.waitForFinished(60000)) return {};
    QFile written(image);
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
}

QByteArray ReadFile(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString FileNameOf(const ChartMember& member) {
    return QString::fromUtf8(member.FileName.data(), static_cast<qsizetype>(member.FileName.size()));
}

// The demo workspace's file of the member, in the working directory.
void CopyDemoFile(const ChartMember& member) {
    QFile::remove(FileNameOf(member));
    QVERIFY(QFile::copy(QStringLiteral(QUELLIN_DEMO_DIR "/") + FileNameOf(member), FileNameOf(member)));
}

const QString ImageFilter = QStringLiteral("Рисунок PNG|*.png|Рисунок SVG|*.svg|Документ PDF|*.pdf");

int CountPixels(const RasterCanvas& canvas, TColor color) {
    int count = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            if (canvas.PixelAt(x, y) == color) ++count;
    return count;
}

}  // namespace

class ChartWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { session_ = std::make_unique<testsupport::WindowTestSession>(); }
    void cleanup() {
        const QString modal = session_->Finish();
        session_.reset();
        QVERIFY2(modal.isEmpty(), qPrintable(modal));
    }

    void EachWindowPlotsItsOwnFile_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("formIndex");
        QTest::newRow("Form2 impulse interference")
            << "output_app_1_cdp.txt" << QByteArray("4 10 1 3 2 5") << 0;
        QTest::newRow("Form3 energy spectrum")
            << "output_app_5_gc.txt" << QByteArray("4 10 0.5 -0.2 0.9 0") << 1;
        QTest::newRow("Form6 noise") << "output_app_2_cdn.txt" << QByteArray("4 10 1 3 2 5") << 2;
        QTest::newRow("Form7 impulse density") << "output_app_3_gcpw.txt" << QByteArray("4 10 1 3 2 5") << 3;
        QTest::newRow("Form12 correlation")
            << "output_app_5_gr.txt" << QByteArray("4 10 1 0.5 -0.5 0.2") << 4;
        QTest::newRow("Form10 eye diagram")
            << "output_app_4_gddia.txt" << QByteArray("5 2 3 0 0.5 1 0.5 0 0 -0.5 -1 -0.5 0") << 5;
        QTest::newRow("Form11 intersymbol density")
            << "output_app_6_gcpw.txt" << QByteArray("4 10 1 3 2 5") << 6;
    }
    void EachWindowPlotsItsOwnFile() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(int, formIndex);
        WriteFile(file, content);

        TForm2 form2;
        TForm3 form3;
        TForm6 form6;
        TForm7 form7;
        TForm12 form12;
        TForm10 form10;
        TForm11 form11;
        TForm* forms[] = {&form2, &form3, &form6, &form7, &form12, &form10, &form11};
        for (int i = 0; i < 7; ++i) {
            TForm* form = forms[i];
            QCOMPARE(form->ClientWidth(), ChartClientSize.Width);
            QCOMPARE(form->ClientHeight(), ChartClientSize.Height);
            form->Show();
            QVERIFY(QTest::qWaitForWindowExposed(form));
            const RasterCanvas& image = form->CanvasImage();
            QTRY_COMPARE(image.PixelAt(5, 100), clBlue);  // every window draws its axes
            QCOMPARE(CountPixels(image, clRed) > 0, i == formIndex);
            form->Close();
        }
        QVERIFY(session_->Errors().empty());
    }

    // A paint draws over whatever the platform left; a resize clears the client area
    // first. Called directly, with a mark on the canvas that only a clear removes.
    void PaintDrawsOverResizeClearsFirst() {
        WriteFile("output_app_1_cdp.txt", "4 10 1 3 2 5");
        TForm2 form;
        const auto mark = [&form] {
            form.Canvas().SetPenColor(clGreen);
            form.Canvas().MoveTo(300, 400);
            form.Canvas().LineTo(400, 400);
        };
        mark();
        form.FormPaint(nullptr);
        QCOMPARE(form.CanvasImage().PixelAt(350, 400), clGreen);
        QCOMPARE(form.CanvasImage().PixelAt(5, 400), clBlue);
        QCOMPARE(form.CanvasImage().PixelAt(10, 240), clRed);

        mark();
        const int right = form.ClientWidth() - 1;
        const int bottom = form.ClientHeight() - 1;
        form.Canvas().MoveTo(right - 1, bottom);
        form.Canvas().LineTo(right + 1, bottom);  // the client area's last pixel
        QCOMPARE(form.CanvasImage().PixelAt(right, bottom), clGreen);
        form.FormResize(nullptr);
        QCOMPARE(form.CanvasImage().PixelAt(350, 400), clBtnFace);
        QCOMPARE(form.CanvasImage().PixelAt(right, bottom), clBtnFace);
        QCOMPARE(form.CanvasImage().PixelAt(5, 400), clBlue);
        QCOMPARE(form.CanvasImage().PixelAt(10, 240), clRed);
    }

    // Through the platform: the handlers are bound to the paint and resize events.
    void ResizingTheWindowRedraws() {
        WriteFile("output_app_1_cdp.txt", "4 10 1 3 2 5");
        TForm2 form;
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.SetClientSize(400, 520);
        QTRY_COMPARE(form.CanvasImage().Width(), 400);
        QCOMPARE(form.CanvasImage().Height(), 520);
        QCOMPARE(form.CanvasImage().PixelAt(5, 400), clBlue);
        QCOMPARE(form.CanvasImage().PixelAt(10, 240), clRed);
        form.Close();
        QVERIFY(session_->Errors().empty());
    }

    // The window keeps no data and watches no file: a rewrite shows at the next paint only.
    void RewrittenFileShowsAtTheNextPaint() {
        WriteFile("output_app_1_cdp.txt", "4 10 1 3 2 5");  // first point (0, 250)
        TForm2 form;
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(form.CanvasImage().PixelAt(0, 250), clRed);

        WriteFile("output_app_1_cdp.txt", "4 10 5 3 2 1");  // first point (0, 230)
        QCoreApplication::processEvents();
        QCOMPARE(form.CanvasImage().PixelAt(0, 250), clRed);
        QCOMPARE(form.CanvasImage().PixelAt(0, 230), clBtnFace);

        form.Client()->repaint();
        QCOMPARE(form.CanvasImage().PixelAt(0, 250), clBtnFace);
        QCOMPARE(form.CanvasImage().PixelAt(0, 230), clRed);
        form.Close();
        QVERIFY(session_->Errors().empty());
    }

    // An expose paints from the file as it is now: the stale image Qt keeps must
    // never be what comes back on the screen.
    void ExposeShowsTheRewrittenFile_data() {
        QTest::addColumn<int>("formIndex");
        QTest::addColumn<QString>("how");
        const char* ways[] = {"hide and show", "minimise and restore", "show again while visible",
                              "expose of the whole window"};
        for (const char* way : ways) {
            QTest::newRow(qPrintable(QStringLiteral("Form2, ") + way)) << 0 << QString::fromLatin1(way);
            QTest::newRow(qPrintable(QStringLiteral("Form10, ") + way)) << 1 << QString::fromLatin1(way);
        }
    }
    void ExposeShowsTheRewrittenFile() {
        QFETCH(int, formIndex);
        QFETCH(QString, how);
        const ChartMember& member = formIndex == 0 ? charts::Form2Chart : charts::Form10Chart;
        const QString file =
            QString::fromUtf8(member.FileName.data(), static_cast<qsizetype>(member.FileName.size()));
        const QByteArray before = formIndex == 0 ? "4 10 1 3 2 5" : "5 2 3 0 0.5 1 0.5 0 0 -0.5 -1 -0.5 0";
        const QByteArray after = formIndex == 0 ? "3 40 0 1 0" : "2 3 20 1 -1 0.5 -0.5 0 1";
        WriteFile(file, before);
        TForm2 form2;
        TForm10 form10;
        TForm& form = formIndex == 0 ? static_cast<TForm&>(form2) : form10;
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_VERIFY(FirstDifference(form.CanvasImage(), ExpectedDrawing(member), form.Client()->rect(), true)
                        .isEmpty());

        WriteFile(file, after);
        if (how == "hide and show") {
            form.Close();
            form.Show();
        } else if (how == "minimise and restore") {
            form.showMinimized();
            QCoreApplication::processEvents();
            form.Show();
        } else if (how == "show again while visible") {
            form.Show();
        } else {
            Expose(form, form.Client()->rect());
        }
        const RasterCanvas expected = ExpectedDrawing(member);
        QTRY_VERIFY2(FirstDifference(form.CanvasImage(), expected, form.Client()->rect(), true).isEmpty(),
                     qPrintable(FirstDifference(form.CanvasImage(), expected, form.Client()->rect(), true)));
        form.Close();
        QVERIFY(session_->Errors().empty());
    }

    // A window partly uncovered repaints just that part: the new chart inside it,
    // the old one still outside.
    void PartialExposeRedrawsOnlyTheUncoveredPart() {
        WriteFile("output_app_1_cdp.txt", "4 10 1 3 2 5");
        TForm2 form;
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(form.CanvasImage().PixelAt(10, 240), clRed);
        const RasterCanvas old = ExpectedDrawing(charts::Form2Chart);

        WriteFile("output_app_1_cdp.txt", "4 10 5 3 2 1");
        const QRect uncovered(0, 200, 25, 100);  // the first two points and the axis
        Expose(form, uncovered);
        const RasterCanvas rewritten = ExpectedDrawing(charts::Form2Chart);
        QVERIFY(!FirstDifference(rewritten, old, uncovered, true).isEmpty());  // the fixture shows a change
        QCOMPARE(FirstDifference(form.CanvasImage(), rewritten, uncovered, true), QString());
        QCOMPARE(FirstDifference(form.CanvasImage(), old, uncovered, false), QString());
        form.Close();
        QVERIFY(session_->Errors().empty());
    }

    // Exposing a window whose file faults, again and again, shows one box.
    void RepeatedExposesOfAFaultingFileShowOneBox() {
        WriteFile("output_app_5_gr.txt", "3 10 2 2 2");
        TForm12 form;
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (int i = 0; i < 3; ++i) {
            Expose(form, form.Client()->rect());
            Expose(form, QRect(0, 0, 50, 50));
            form.Show();
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(session_->Errors().size(), std::size_t{1});
        QTest::qWait(50);
        QCOMPARE(session_->Errors().size(), std::size_t{1});
        form.Close();
    }

    // All samples equal: the axes stay, no curve, and one error box however often the
    // window repaints, until the file changes.
    void FaultIsReportedOncePerFileState() {
        WriteFile("output_app_5_gr.txt", "3 10 2 2 2");
        TForm12 form;
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (int i = 0; i < 4; ++i) form.Client()->repaint();
        TApplication::HandleEvent([&form] { form.FormResize(nullptr); });
        QTRY_COMPARE(session_->Errors().size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(session_->Errors()[0]),
                 QString::fromStdString(EZeroDivide().Message()));
        QCOMPARE(form.CanvasImage().PixelAt(5, 100), clBlue);
        QCOMPARE(CountPixels(form.CanvasImage(), clRed), 0);

        WriteFile("output_app_5_gr.txt", "3 10 0 0 0");  // changed: a new fault, a new box
        form.Client()->repaint();
        form.Client()->repaint();
        QTRY_COMPARE(session_->Errors().size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(session_->Errors()[1]),
                 QString::fromStdString(EInvalidOp().Message()));

        WriteFile("output_app_5_gr.txt", "4 10 1 0.5 -0.5 0.2");  // mended: drawn, nothing shown
        form.Client()->repaint();
        QCoreApplication::processEvents();
        QCOMPARE(session_->Errors().size(), std::size_t{2});
        QVERIFY(CountPixels(form.CanvasImage(), clRed) > 0);
        form.Close();
    }

    // The real paint and resize events of a visible window: the box the first one queues
    // makes the window repaint, and those repaints and later resizes stay silent.
    void RealRepaintsShowOneBox() {
        WriteFile("output_app_4_gddia.txt", "0 3 1 1 2 3");  // p = 0: integer division by zero
        TForm10 form;
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (int i = 0; i < 3; ++i) {
            form.Client()->repaint();
            form.SetClientSize(700 + i, 600);
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(session_->Errors().size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(session_->Errors()[0]),
                 QString::fromStdString(EDivByZero().Message()));
        QCOMPARE(form.CanvasImage().PixelAt(5, 100), clBlue);
        QCOMPARE(form.CanvasImage().PixelAt(20, 250), clBtnFace);  // no baseline
        form.Close();
    }

    // --- saving and copying what a window shows ---

    // Ctrl+S asks for a file named after the chart file and writes it whole, in the
    // format the typed extension names, or else the chosen filter's (its extension
    // added): the PNG and the SVG are quellin-chart's very bytes, the PDF opens.
    void SaveAsWritesTheChosenFormat_data() {
        QTest::addColumn<int>("formIndex");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::newRow("noise, PNG filter") << 0 << 1 << "noise"
                                           << "noise.png";
        QTest::newRow("noise, SVG filter") << 0 << 2 << "noise"
                                           << "noise.svg";
        QTest::newRow("noise, PNG filter, typed .pdf") << 0 << 1 << "noise.pdf"
                                                       << "noise.pdf";
        QTest::newRow("eye diagram, PNG filter") << 1 << 1 << "eye"
                                                 << "eye.png";
        QTest::newRow("eye diagram, PDF filter") << 1 << 3 << "eye"
                                                 << "eye.pdf";
        QTest::newRow("eye diagram, PDF filter, typed .SVG") << 1 << 3 << "eye.SVG"
                                                             << "eye.SVG";
    }
    void SaveAsWritesTheChosenFormat() {
        QFETCH(int, formIndex);
        QFETCH(int, filterIndex);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        const ChartMember& member = formIndex == 0 ? charts::Form6Chart : charts::Form10Chart;
        CopyDemoFile(member);
        TForm6 form6;
        TForm10 form10;
        TForm& form = formIndex == 0 ? static_cast<TForm&>(form6) : form10;
        form.Show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QString offered;
        QString filter;
        int offeredFilter = 0;
        session_->Dialogs().SaveFile = [&](TSaveDialog& dialog) {
            offered = QString::fromStdString(dialog.GetFileName());
            filter = dialog.Filter();
            offeredFilter = dialog.FilterIndex();
            dialog.SetFileName(typed.toStdString());
            dialog.SetFilterIndex(filterIndex);
            return true;
        };
        QTest::keyClick(&form, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(offered, QFileInfo(FileNameOf(member)).completeBaseName() + QStringLiteral(".png"));
        QCOMPARE(offeredFilter, 1);
        QCOMPARE(filter, ImageFilter);
        QVERIFY(session_->Errors().empty());

        const QByteArray bytes = ReadFile(written);
        const QString extension = QFileInfo(written).suffix().toLower();
        const QSize size(ChartClientSize.Width, ChartClientSize.Height);
        if (extension == QStringLiteral("pdf")) {
            QCOMPARE(testsupport::PdfProblem(bytes, size), QString());
        } else {
            QVERIFY(bytes == ExportedImage(FileNameOf(member), extension));
            if (extension == QStringLiteral("svg")) QCOMPARE(testsupport::SvgProblem(bytes, size), QString());
        }
        const QStringList files = QDir().entryList({QStringLiteral("noise*"), QStringLiteral("eye*")});
        QCOMPARE(files, QStringList{written});  // nothing else, and no extension added twice
    }

    // The next save offers the folder and the format of the last one.
    void NextSaveOffersTheLastFolderAndFormat() {
        CopyDemoFile(charts::Form10Chart);
        QVERIFY(QDir().mkdir(QStringLiteral("report")));
        TForm10 form;
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        std::vector<std::pair<QString, int>> offers;
        session_->Dialogs().SaveFile = [&](TSaveDialog& dialog) {
            offers.emplace_back(QString::fromStdString(dialog.GetFileName()), dialog.FilterIndex());
            dialog.SetFileName((QDir::currentPath() + QStringLiteral("/report/eye.svg")).toStdString());
            return true;
        };
        form.findChild<TMenuItem*>(QStringLiteral("SaveAs1"))->Click();
        form.findChild<TMenuItem*>(QStringLiteral("SaveAs1"))->Click();
        QCOMPARE(offers.size(), std::size_t{2});
        QCOMPARE(offers[1].first, QDir::currentPath() + QStringLiteral("/report/output_app_4_gddia.svg"));
        QCOMPARE(offers[1].second, 2);
        QVERIFY(QFile::exists(QStringLiteral("report/eye.svg")));
        QVERIFY(session_->Errors().empty());
    }

    // A right click opens the menu with both commands and their keys; Копировать,
    // from the menu or by Ctrl+C, puts the window's image on the clipboard: the
    // pixels of quellin-chart's PNG, and its SVG for programs that take vectors.
    void CopyPutsTheImageOnTheClipboard_data() {
        QTest::addColumn<int>("formIndex");
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("noise, from the context menu") << 0 << true;
        QTest::newRow("eye diagram, by Ctrl+C") << 1 << false;
    }
    void CopyPutsTheImageOnTheClipboard() {
        QFETCH(int, formIndex);
        QFETCH(bool, fromMenu);
        const ChartMember& member = formIndex == 0 ? charts::Form6Chart : charts::Form10Chart;
        CopyDemoFile(member);
        TForm6 form6;
        TForm10 form10;
        TForm& form = formIndex == 0 ? static_cast<TForm&>(form6) : form10;
        // The menu and its shortcuts come with the first show, not at start-up.
        QVERIFY(form.findChild<TPopupMenu*>(QStringLiteral("PopupMenu1")) == nullptr);
        form.Show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QGuiApplication::clipboard()->clear();

        if (fromMenu) {
            const QPoint position(400, 300);
            QContextMenuEvent event(QContextMenuEvent::Mouse, position, form.Client()->mapToGlobal(position));
            QApplication::sendEvent(form.Client(), &event);
            QMenu* menu = form.findChild<TPopupMenu*>(QStringLiteral("PopupMenu1"))->Menu();
            QVERIFY(menu->isVisible());
            QCOMPARE(menu->actions().size(), 2);
            QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("&Сохранить как…"));
            QCOMPARE(menu->actions().at(0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
            QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("&Копировать"));
            QCOMPARE(menu->actions().at(1)->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
            menu->actions().at(1)->trigger();
            menu->hide();
        } else {
            QTest::keyClick(&form, Qt::Key_C, Qt::ControlModifier);
        }

        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        QVERIFY(data && data->hasImage());
        const QImage copied = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
        const QImage exported = QImage::fromData(ExportedImage(FileNameOf(member), QStringLiteral("png")))
                                    .convertToFormat(QImage::Format_RGB32);
        QVERIFY(!exported.isNull());
        QVERIFY(copied == exported);
        QCOMPARE(data->data(QStringLiteral("image/svg+xml")),
                 ExportedImage(FileNameOf(member), QStringLiteral("svg")));
        QVERIFY(session_->Errors().empty());
    }

    // A file that faults saves what was drawn before the fault, the axes, as the
    // PNG of quellin-chart does; the fault is shown once per state of the file,
    // whether the window's paint or the save came upon it first.
    void SaveOfAFaultingFileKeepsTheAxes() {
        WriteFile("output_app_5_gr.txt", "3 10 2 2 2");
        TForm12 form;
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTRY_COMPARE(session_->Errors().size(), std::size_t{1});
        session_->Dialogs().SaveFile = [](TSaveDialog& dialog) {
            dialog.SetFileName("fault.png");
            return true;
        };
        TMenuItem* save = form.findChild<TMenuItem*>(QStringLiteral("SaveAs1"));
        save->Click();
        QCoreApplication::processEvents();
        QCOMPARE(session_->Errors().size(), std::size_t{1});  // shown already for this file
        QVERIFY(ReadFile("fault.png") == ExportedImage("output_app_5_gr.txt", QStringLiteral("png")));

        WriteFile("output_app_5_gr.txt", "3 10 0 0 0");  // another fault, not yet painted
        QFile::remove("fault.png");
        save->Click();
        QCOMPARE(session_->Errors().size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(session_->Errors()[1]),
                 QString::fromStdString(EInvalidOp().Message()));
        QVERIFY(ReadFile("fault.png") == ExportedImage("output_app_5_gr.txt", QStringLiteral("png")));
        QImage saved(QStringLiteral("fault.png"));
        QCOMPARE(saved.pixel(5, 100), qRgb(0, 0, 255));
        form.Close();
    }

    // A file that cannot be written is reported in the standard box, and nothing is
    // left behind.
    void FailedSaveIsReportedAndLeavesNothing() {
        CopyDemoFile(charts::Form2Chart);
        TForm2 form;
        form.Show();  // its menu is made when it is first shown
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        session_->Dialogs().SaveFile = [](TSaveDialog& dialog) {
            dialog.SetFileName("no-such-folder/chart.svg");
            return true;
        };
        form.findChild<TMenuItem*>(QStringLiteral("SaveAs1"))->Click();
        QCOMPARE(session_->Errors().size(), std::size_t{1});
        QCOMPARE(
            QString::fromStdString(session_->Errors()[0]),
            QStringLiteral("Не удается записать файл \"no-such-folder/chart.svg\": файл не удается создать"));
        QVERIFY(!QFile::exists(QStringLiteral("no-such-folder")));

        // Cancelled: nothing asked of the file system at all.
        session_->Dialogs().SaveFile = [](TSaveDialog&) { return false; };
        form.findChild<TMenuItem*>(QStringLiteral("SaveAs1"))->Click();
        QCOMPARE(session_->Errors().size(), std::size_t{1});
    }

    // A window without client height has no picture to save: the save is an error in
    // the box and makes no file, nor touches one already there (an image without
    // pixels, or a file of no bytes, is no image).
    void SaveOfAWindowWithoutHeightIsAnErrorAndWritesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("PNG") << "chart.png";
        QTest::newRow("PDF") << "chart.pdf";
    }
    void SaveOfAWindowWithoutHeightIsAnErrorAndWritesNothing() {
        QFETCH(QString, name);
        CopyDemoFile(charts::Form2Chart);
        TForm2 form;
        form.Show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.SetClientSize(form.ClientWidth(), 0);
        QTRY_COMPARE(form.ClientHeight(), 0);
        session_->Dialogs().SaveFile = [&](TSaveDialog& dialog) {
            dialog.SetFileName(name.toStdString());
            return true;
        };
        const QString expected =
            QStringLiteral("Не удается записать файл \"") + name +
            QStringLiteral("\": в рисунке нет ни одной точки (%1 × 0)").arg(form.ClientWidth());
        TMenuItem* save = form.findChild<TMenuItem*>(QStringLiteral("SaveAs1"));
        save->Click();
        QCOMPARE(session_->Errors().size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(session_->Errors()[0]), expected);
        QVERIFY(!QFile::exists(name));

        WriteFile(name, "the old image");
        save->Click();
        QCOMPARE(session_->Errors().size(), std::size_t{2});
        QCOMPARE(QString::fromStdString(session_->Errors()[1]), expected);
        QCOMPARE(ReadFile(name), QByteArray("the old image"));
        form.Close();
    }

private:
    std::unique_ptr<testsupport::WindowTestSession> session_;
};

QTEST_MAIN(ChartWindowsTest)
#include "ChartWindowsTest.moc"
