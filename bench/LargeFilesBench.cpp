// Large files, measured side by side with what they are held against, in
// interleaved rounds (the machine is shared and noisy; a ratio of medians from the
// same run is what counts):
//   - a pane load of a 20 MB and a 100 MB text file, against a bare
//     QPlainTextEdit::setPlainText of the same bytes read the plain Qt way;
//   - a chart paint of a 100 MB chart file (50 samples, then junk the header never
//     announces), against a paint of a 1 KB one.
// Run with QT_QPA_PLATFORM=offscreen from a Release build:
//   build/bench/large_files_bench [ROUNDS]

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "charts/ChartDrawing.h"
#include "core/RasterCanvas.h"
#include "platform/StdCtrls.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A result table of the suite, repeated up to `bytes`: Windows-1251, CR LF.
void WriteTextFile(const fs::path& path, std::size_t bytes) {
    const std::string line =
        "           \xC4\xE8\xF1\xEF\xE5\xF0\xF1\xE8\xFF 1.00283            0.998412            "
        "0.99126            0.979836            0.96473            \r\n";
    std::ofstream out(path, std::ios::binary);
    for (std::size_t written = 0; written < bytes; written += line.size()) out << line;
}

// A curve of 50 samples; then, in the large one, more numbers than anyone reads.
void WriteChartFile(const fs::path& path, std::size_t bytes) {
    std::ofstream out(path, std::ios::binary);
    out << "50 10\r\n";
    for (int i = 0; i < 50; ++i) out << (i % 7) * 0.25 << "\r\n";
    const std::string junk = "0.123456 7.89012 -3.45678 1e-05 2.5e+06\r\n";
    std::size_t written = 7 + 50 * 6;
    while (written < bytes) {
        out << junk;
        written += junk.size();
    }
}

double Seconds(const std::function<void()>& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Report(const char* what, const std::vector<double>& ours, const std::vector<double>& reference,
            const char* referenceName) {
    const double a = Median(ours);
    const double b = Median(reference);
    std::printf("%-34s %10.1f ms   %-26s %10.1f ms   ratio %.2f\n", what, a * 1e3, referenceName, b * 1e3,
                a / b);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const testsupport::TempDir dir;

    for (const std::size_t megabytes : {std::size_t{20}, std::size_t{100}}) {
        const fs::path file = dir / ("pane-" + std::to_string(megabytes) + ".txt");
        WriteTextFile(file, megabytes << 20);
        std::vector<double> ours, bare;
        for (int round = 0; round < rounds; ++round) {
            {
                TMemo pane(nullptr);
                ours.push_back(Seconds([&] { pane.LoadFromFile(file.string()); }));
            }
            {
                QPlainTextEdit pane;
                bare.push_back(Seconds([&] {
                    QFile in(QString::fromStdString(file.string()));
                    in.open(QIODevice::ReadOnly);
                    pane.setPlainText(QString::fromLatin1(in.readAll()));
                }));
            }
        }
        const std::string what = "pane load, " + std::to_string(megabytes) + " MB";
        Report(what.c_str(), ours, bare, "bare setPlainText");
    }

    dir.Write("small.txt", "");
    WriteChartFile(dir / "small.txt", 1 << 10);
    WriteChartFile(dir / "large.txt", std::size_t{100} << 20);
    const auto paint = [](const fs::path& file) {
        RasterCanvas canvas(ChartClientSize.Width, ChartClientSize.Height, clBtnFace);
        NumberInputStream stream(file);
        DrawChart(stream, ChartLayout::Curve, ChartScaling::ShiftedRange, canvas);
    };
    std::vector<double> large, small;
    for (int round = 0; round < std::max(rounds, 21); ++round) {
        large.push_back(Seconds([&] { paint(dir / "large.txt"); }));
        small.push_back(Seconds([&] { paint(dir / "small.txt"); }));
    }
    Report("chart paint, 100 MB file", large, small, "1 KB file");
    return 0;
}
