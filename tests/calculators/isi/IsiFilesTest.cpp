// Calculator 6 in memory, through its description, on sections made for each test
// (the medium and the noise run first, as the suite runs them): the reference
// section has no interference at all and its error probability is the closed form of
// the noise alone; each impairment widens the interference and raises P_e row by
// row; the written density holds all the probability.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "calculators/ResultFiles.h"
#include "calculators/isi/IsiCalculator.h"
#include "medium/MediumCalculator.h"
#include "noise/NoiseAnalysis.h"
#include "textdata/Cp1251.h"
#include "textdata/Workspace.h"

namespace {

using calculatortest::Line;
using calculatortest::Number;
using calculatortest::Text;
using ::testing::HasSubstr;

constexpr double MinusInfinity = -std::numeric_limits<double>::infinity();
// A pulse a few noise deviations high (h0 = U0·d = 30.5 µV against σn ≈ 6 µV), so
// that P_e is a plain number; 2^−14 V, exact in single precision.
constexpr double SmallPulse = 6.103515625e-05;

struct Section {
    double Length = 2.2;  // km
    double NominalLength = 2.2;
    int Taps = 0;
    double PhaseError = 0;
    int Code = 1;  // 1 AMI, 2 HDB3, 3 polar NRZ
    double Amplitude = SmallPulse;
    double P = 0.5;
    double RollOff = 0.8;
    int Span = 20;
    int Points = 49;
    double HalfRange = 0;  // µV
};

// The section's input files, the medium's gain table and the noise sweep of s = 50
// roll-offs in µV, as the demo has them; then calculator 6.
MemoryWorkspace Computed(const Section& s) {
    MemoryWorkspace w;
    w.Files["input_app_11.txt"] = "100\r\n200\r\n2.048\r\n" + Line(s.Length) + "8.9\r\n1\r\n";
    w.Files["input_app_13.txt"] =
        Line(s.NominalLength) + std::to_string(s.Taps) + "\r\n" + Line(s.PhaseError);
    w.Files["input_app_14.txt"] = std::to_string(s.Code) + "\r\n" + Line(s.Amplitude) + "0.5\r\n" + Line(s.P);
    w.Files["input_app_12.txt"] = Line(s.RollOff);
    w.Files["input_app_6.txt"] =
        std::to_string(s.Span) + "\r\n" + std::to_string(s.Points) + "\r\n" + Line(s.HalfRange);
    w.Files["input_app_2.txt"] =
        "100\r\n16\r\n50\r\n1\r\n1\r\n1e+06\r\n1.38e-23\r\n6\r\n75\r\n290\r\n2.048e+06\r\n1\r\n";
    MediumCalculator().Run(w);
    RunNoiseAnalysis(w);
    IsiCalculator().Run(w);
    return w;
}

// The rows of a table: lines of `columns` tokens after the row number, the first
// token an integer.
std::vector<std::vector<double>> Rows(const std::string& text, std::size_t columns) {
    std::vector<std::vector<double>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<std::string> tokens;
        for (std::string t; in >> t;) tokens.push_back(t);
        if (tokens.size() != columns + 1 || tokens[0].find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::vector<double> row;
        for (std::size_t i = 1; i < tokens.size(); ++i) row.push_back(Number(tokens[i]));
        rows.push_back(row);
    }
    return rows;
}

// The number after `label` in the text.
double After(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    EXPECT_NE(at, std::string::npos) << label;
    if (at == std::string::npos) return std::nan("");
    return std::strtod(text.c_str() + at + label.size(), nullptr);
}

// The thermal noise of the sweep as the noise command wrote it, V.
std::vector<double> SweepNoise(const MemoryWorkspace& w) {
    std::istringstream in(w.Files.at("output_app_2_cdn.txt"));
    int count = 0, step = 0;
    in >> count >> step;
    std::vector<double> values;
    for (double v = 0; in >> v;) values.push_back(v / 1e6);
    EXPECT_EQ(values.size(), static_cast<std::size_t>(count));
    return values;
}

// The columns of output_app_33.txt and output_app_34.txt.
enum Isi33 { Alpha33, HZero33, Deviation33, Peak33, Eye33, Pe33, Log33 };
enum Isi34 { Alpha34, HZero34, Noise34, Deviation34, Total34, Pe34, Log34 };

// log10 Q(x), Q the Gaussian tail: erfc where a double holds it, else its
// asymptotic series (four terms: relative error below 1e-13 at x ≥ 30).
double Log10Q(double x) {
    if (x < 30) return std::log10(0.5 * std::erfc(x / std::numbers::sqrt2));
    const double r = 1 / (x * x);
    const double series = 1 - r + 3 * r * r - 15 * r * r * r + 105 * r * r * r * r;
    return (-x * x / 2 - std::log(x) - 0.5 * std::log(2 * std::numbers::pi) + std::log(series)) /
           std::numbers::ln10;
}

// L = L_nom, no taps, ε = 0: every x_n is 0. Then the interference is nothing at every
// roll-off, the eye is open by its whole height (h0/2 to the thresholds of the
// ternary codes, h0 to NRZ's), the ISI alone never errs, and with the noise P_e is
// the closed form: (2 − p)·Q(h0/(2σn)) for AMI (a zero errs across both thresholds,
// a mark across one), Q(h0/σn) for NRZ, with h0 = U0·d.
TEST(IsiFilesTest, ReferenceSectionHasNoInterferenceAndTheNoiseAloneErrs) {
    struct Case {
        const char* Name;
        int Code;
        double Amplitude;
        double P;
    };
    const Case cases[] = {
        {"AMI p = 1/2", 1, SmallPulse, 0.5},
        {"AMI p = 0.3", 1, SmallPulse, 0.3},
        {"NRZ p = 1/2", 3, SmallPulse, 0.5},
        {"NRZ p = 0.7", 3, SmallPulse, 0.7},
        {"AMI, 2.5 V: P_e far below a double", 1, 2.5, 0.5},
        {"NRZ, 2.5 V: P_e far below a double", 3, 2.5, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Section s;
        s.Code = c.Code;
        s.Amplitude = c.Amplitude;
        s.P = c.P;
        const MemoryWorkspace w = Computed(s);
        const bool ami = c.Code == 1;
        const double h0 = c.Amplitude * 0.5;
        const std::vector<double> noise = SweepNoise(w);
        const auto isi = Rows(Text(w, "output_app_33.txt"), 7);
        const auto both = Rows(Text(w, "output_app_34.txt"), 7);
        ASSERT_EQ(isi.size(), 50u);
        ASSERT_EQ(both.size(), 50u);
        for (std::size_t a = 0; a < isi.size(); ++a) {
            SCOPED_TRACE("A = " + std::to_string(a + 1));
            EXPECT_EQ(isi[a][Deviation33], 0);
            EXPECT_EQ(isi[a][Peak33], 0);
            EXPECT_NEAR(isi[a][Eye33], (ami ? h0 / 2 : h0) * 1e6, 1e-5 * h0 * 1e6);
            EXPECT_EQ(isi[a][Pe33], 0);
            EXPECT_EQ(isi[a][Log33], MinusInfinity);

            const double x = ami ? h0 / (2 * noise[a]) : h0 / noise[a];
            const double log10 = Log10Q(x) + (ami ? std::log10(2 - c.P) : 0);
            EXPECT_NEAR(both[a][Log34], log10, 1e-5 * std::fabs(log10));
            const double pe = log10 > -300 ? std::pow(10, log10) : 0.0;
            EXPECT_NEAR(both[a][Pe34], pe, 1e-5 * pe);
            EXPECT_NEAR(both[a][Total34], noise[a] * 1e6, 1e-5 * noise[a] * 1e6);
        }
    }
}

// What the written density says of its spread: √(Σ x_j²·W_j·Δx) over the table of
// output_app_6_dpw.txt, µV.
double WrittenSpread(const std::string& table) {
    const auto rows = Rows(table, 2);
    const double dx = rows.size() > 1 ? rows[1][0] - rows[0][0] : 0;
    double sum = 0;
    for (const auto& row : rows) sum += row[0] * row[0] * row[1] * dx;
    return std::sqrt(sum);
}

// A length mismatch, a phase error and fewer taps each widen the interference at
// the channel's roll-off (σ_ISI, D and the spread of the written density) and over
// the whole sweep (σ_ISI and D in every row of 33); its error probability alone
// never falls and rises where the eye closes, and with the noise it rises in every
// row of 34.
TEST(IsiFilesTest, ImpairmentsWidenTheInterferenceAndRaiseTheErrorProbability) {
    struct Case {
        const char* Name;
        Section Better;
        Section Worse;
    };
    Section longer;
    longer.Length = 3;
    longer.NominalLength = 2;
    Section late;
    late.PhaseError = 0.3;
    Section nineTaps;
    nineTaps.Length = 3.5;
    nineTaps.NominalLength = 2;
    nineTaps.Taps = 9;
    Section threeTaps = nineTaps;
    threeTaps.Taps = 3;
    const Case cases[] = {
        {"length mismatch", Section{}, longer},
        {"phase error", Section{}, late},
        {"fewer taps", nineTaps, threeTaps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const MemoryWorkspace better = Computed(c.Better);
        const MemoryWorkspace worse = Computed(c.Worse);
        const std::string betterTable = Text(better, "output_app_6_dpw.txt");
        const std::string worseTable = Text(worse, "output_app_6_dpw.txt");
        EXPECT_GT(After(worseTable, "sigma_ISI = "), After(betterTable, "sigma_ISI = "));
        EXPECT_GT(After(worseTable, "D = max |I| = "), After(betterTable, "D = max |I| = "));
        EXPECT_GT(WrittenSpread(worseTable), WrittenSpread(betterTable));

        const auto betterIsi = Rows(Text(better, "output_app_33.txt"), 7);
        const auto worseIsi = Rows(Text(worse, "output_app_33.txt"), 7);
        const auto betterBoth = Rows(Text(better, "output_app_34.txt"), 7);
        const auto worseBoth = Rows(Text(worse, "output_app_34.txt"), 7);
        ASSERT_EQ(worseIsi.size(), betterIsi.size());
        ASSERT_EQ(worseBoth.size(), betterBoth.size());
        int raised = 0;
        for (std::size_t a = 0; a < betterIsi.size(); ++a) {
            SCOPED_TRACE("A = " + std::to_string(a + 1));
            EXPECT_GT(worseIsi[a][Deviation33], betterIsi[a][Deviation33]);
            EXPECT_GT(worseIsi[a][Peak33], betterIsi[a][Peak33]);
            EXPECT_GE(worseIsi[a][Log33], betterIsi[a][Log33]);
            raised += worseIsi[a][Log33] > betterIsi[a][Log33];
            EXPECT_GT(worseBoth[a][Log34], betterBoth[a][Log34]);
        }
        EXPECT_GT(raised, 0);
    }
}

// The written density holds all the probability: Σ W(x_j)·Δx over the table plus
// what lies outside ±(X + Δx/2) is 1, to the six digits of the numbers; the chart
// file holds the same M values. Without interference it is one spike at 0 of height
// 1/Δx, with X = h0/10.
TEST(IsiFilesTest, WrittenDensityHoldsAllTheProbability) {
    Section mismatch;
    mismatch.Length = 3;
    mismatch.NominalLength = 2;
    mismatch.PhaseError = 0.1;
    struct Case {
        const char* Name;
        Section In;
        int Points;
        double HalfRange;  // µV
        bool SomeOutside;
    };
    const Case cases[] = {
        {"AMI, X = D", mismatch, 49, 0, false},
        {"AMI, X a third of D", mismatch, 49, 2, true},
        {"AMI, X wider than D, 3 points", mismatch, 3, 50, false},
        {"NRZ p = 0.8, X = D, 199 points",
         [&] {
             Section s = mismatch;
             s.Code = 3;
             s.P = 0.8;
             return s;
         }(),
         199, 0, false},
        {"HDB3, X = D",
         [&] {
             Section s = mismatch;
             s.Code = 2;
             return s;
         }(),
         49, 0, false},
        {"no interference", Section{}, 49, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Section s = c.In;
        s.Points = c.Points;
        s.HalfRange = c.HalfRange;
        const MemoryWorkspace w = Computed(s);
        const std::string table = Text(w, "output_app_6_dpw.txt");
        const auto rows = Rows(table, 2);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.Points));
        const double dx = (rows.back()[0] - rows.front()[0]) / (c.Points - 1);
        double held = 0;
        for (const auto& row : rows) held += row[1] * dx;
        const double outside = After(table, "вероятность вне ±(X + dx/2) = ");
        EXPECT_NEAR(held + outside, 1, 2e-5);
        EXPECT_EQ(outside > 1e-6, c.SomeOutside) << outside;
        if (c.HalfRange > 0) {
            EXPECT_NEAR(rows.back()[0], c.HalfRange, 1e-5 * c.HalfRange);
        }

        std::istringstream chart(w.Files.at("output_app_6_gcpw.txt"));
        int count = 0, step = 0;
        chart >> count >> step;
        EXPECT_EQ(count, c.Points);
        EXPECT_EQ(step, 800 / c.Points);
        for (std::size_t j = 0; j < rows.size(); ++j) {
            double value = 0;
            chart >> value;
            EXPECT_NEAR(value, rows[j][1], 1e-5 * rows[j][1]) << j;
        }
    }

    const MemoryWorkspace w = Computed(Section{});
    const auto rows = Rows(Text(w, "output_app_6_dpw.txt"), 2);
    const double h0 = SmallPulse * 0.5 * 1e6;
    const double dx = 2 * (h0 / 10) / 48;
    EXPECT_NEAR(rows.back()[0], h0 / 10, 1e-5 * h0);
    for (std::size_t j = 0; j < rows.size(); ++j)
        EXPECT_NEAR(rows[j][1], j == 24 ? 1 / dx : 0, 1e-5 / dx) << j;
    EXPECT_THAT(Text(w, "output_app_6_dpw.txt"), HasSubstr("Межсимвольной помехи нет"));
}

}  // namespace
