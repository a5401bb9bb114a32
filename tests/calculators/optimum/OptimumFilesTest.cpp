// Calculator 4 in memory, through its description, on sections made for each test
// (the medium, the noise and calculator 6 run first, as the suite runs them): the
// optimum of the noise alone lies where the noise is least; the table's total
// deviation is its three parts, row by row; without impulses its P_e is calculator
// 6's, digit for digit; the criterion of least P_e finds the least; the eye's
// worst-case traces are calculator 6's extremes at the optimum.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "calculators/ResultFiles.h"
#include "calculators/isi/IsiCalculator.h"
#include "calculators/optimum/OptimumCalculator.h"
#include "medium/MediumCalculator.h"
#include "noise/NoiseAnalysis.h"
#include "textdata/Cp1251.h"
#include "textdata/Workspace.h"

namespace {

using calculatortest::After;
using calculatortest::Line;
using calculatortest::Number;
using calculatortest::Text;
using ::testing::HasSubstr;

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
    int Span = 10;
    double ImpulseAmplitude = 1e-5;  // V
    double Rate = 0;                 // per second
    int Polarity = 2;
    int Law = 2;
    int Criterion = 1;
    int Points = 21;
    int Traces = 32;
};

// The section's input files, the medium's gain table and the noise sweep of s = 50
// roll-offs in µV, as the demo has them; then calculators 6 and 4.
MemoryWorkspace Computed(const Section& s) {
    MemoryWorkspace w;
    w.Files["input_app_11.txt"] = "100\r\n200\r\n2.048\r\n" + Line(s.Length) + "8.9\r\n1\r\n";
    w.Files["input_app_13.txt"] =
        Line(s.NominalLength) + std::to_string(s.Taps) + "\r\n" + Line(s.PhaseError);
    w.Files["input_app_14.txt"] = std::to_string(s.Code) + "\r\n" + Line(s.Amplitude) + "0.5\r\n" + Line(s.P);
    w.Files["input_app_12.txt"] = Line(s.RollOff);
    w.Files["input_app_6.txt"] = std::to_string(s.Span) + "\r\n49\r\n0\r\n";
    w.Files["input_app_10.txt"] = Line(s.ImpulseAmplitude) + "0.244\r\n" + Line(s.Rate) +
                                  std::to_string(s.Polarity) + "\r\n" + std::to_string(s.Law) + "\r\n";
    w.Files["input_app_4.txt"] = std::to_string(s.Criterion) + "\r\n" + std::to_string(s.Points) + "\r\n" +
                                 std::to_string(s.Traces) + "\r\n1\r\n";
    w.Files["input_app_2.txt"] =
        "100\r\n16\r\n50\r\n1\r\n1\r\n1e+06\r\n1.38e-23\r\n6\r\n75\r\n290\r\n2.048e+06\r\n1\r\n";
    MediumCalculator().Run(w);
    RunNoiseAnalysis(w);
    IsiCalculator().Run(w);
    OptimumCalculator().Run(w);
    return w;
}

// A row of a sweep's table: its numbers, and whether it ends in the word of a bound.
struct TableRow {
    std::vector<double> Values;
    bool Bound = false;
};

// The rows of a table: lines whose first token is the row number followed by at
// least `columns` cells.
std::vector<TableRow> Rows(const std::string& text, std::size_t columns) {
    std::vector<TableRow> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream in(line);
        std::vector<std::string> tokens;
        for (std::string t; in >> t;) tokens.push_back(t);
        if (tokens.size() < columns + 1 || tokens[0].find_first_not_of("0123456789") != std::string::npos)
            continue;
        TableRow row;
        row.Bound = tokens.back() == "граница";
        for (std::size_t i = 1; i < tokens.size() - (row.Bound ? 1 : 0); ++i)
            row.Values.push_back(Number(tokens[i]));
        rows.push_back(row);
    }
    return rows;
}

// The noise chart's samples, µV, and the sweep's roll-offs as the noise reaches them.
std::vector<double> SweepNoise(const MemoryWorkspace& w) {
    std::istringstream in(w.Files.at("output_app_2_cdn.txt"));
    int count = 0, step = 0;
    in >> count >> step;
    std::vector<double> values;
    for (double v = 0; in >> v;) values.push_back(v);
    return values;
}

std::vector<double> RollOffs(std::size_t count) {
    std::vector<double> alphas;
    float alpha = 0.00001f;
    const float step = static_cast<float>(1.0L / static_cast<long double>(count));
    for (std::size_t a = 0; a < count; ++a) {
        alphas.push_back(alpha);
        alpha = static_cast<float>(alpha + static_cast<long double>(step));
    }
    return alphas;
}

// The columns of output_app_4_ddia.txt.
enum Column { Alpha, H0, Noise, Impulse, Isi, Total, Protection, Pe, Log10 };
// Of output_app_34.txt.
enum Isi34 { Alpha34, Height34, Noise34, Deviation34, Total34, Pe34, Log34 };

// L = L_nom, no taps, ε = 0 and no impulses: the thermal noise is all there is, so
// the least total deviation lies between the neighbours of the least noise of the
// noise chart, and the total deviation of every row is that noise.
TEST(OptimumFilesTest, TheNoiseAloneHasItsOptimumWhereTheNoiseIsLeast) {
    for (const int code : {1, 3}) {
        SCOPED_TRACE(code == 1 ? "AMI" : "NRZ");
        Section s;
        s.Code = code;
        const MemoryWorkspace w = Computed(s);
        const std::string table = Text(w, "output_app_4_ddia.txt");
        const std::vector<double> noise = SweepNoise(w);
        const std::vector<double> alphas = RollOffs(noise.size());
        const auto rows = Rows(table, 9);
        ASSERT_EQ(rows.size(), noise.size());
        for (std::size_t a = 0; a < rows.size(); ++a) {
            SCOPED_TRACE("A = " + std::to_string(a + 1));
            EXPECT_EQ(rows[a].Values[Noise], noise[a]);
            EXPECT_EQ(rows[a].Values[Total], noise[a]);
            EXPECT_EQ(rows[a].Values[Isi], 0);
            EXPECT_EQ(rows[a].Values[Impulse], 0);
        }
        const auto least =
            static_cast<std::size_t>(std::min_element(noise.begin(), noise.end()) - noise.begin());
        const double optimum = After(table, "Оптимальный коэффициент скругления alpha = ");
        EXPECT_GE(optimum, alphas[least == 0 ? 0 : least - 1] - 1e-6);
        EXPECT_LE(optimum, alphas[std::min(least + 1, alphas.size() - 1)] + 1e-6);
        EXPECT_NE(least, 0u);
        EXPECT_NE(least, noise.size() - 1);
        // Refined: no worse than the least grid row.
        EXPECT_LE(After(table, "СКО суммарной помехи sigma = "), noise[least] * (1 + 1e-6));
    }
}

// Without impulses P_e is the intersymbol interference's with the thermal noise:
// calculator 6's "Gш ку мсп" column, digit for digit, over the whole sweep, with the
// eye open and closed.
TEST(OptimumFilesTest, WithoutImpulsesTheErrorProbabilityIsCalculatorSixs) {
    Section mismatch;
    mismatch.Length = 3;
    mismatch.NominalLength = 2;
    mismatch.PhaseError = 0.1;
    Section hdb3 = mismatch;
    hdb3.Code = 2;
    hdb3.Amplitude = 2.37;
    Section nrz = mismatch;
    nrz.Code = 3;
    nrz.P = 0.7;
    for (const Section& s : {mismatch, hdb3, nrz}) {
        SCOPED_TRACE(s.Code);
        const MemoryWorkspace w = Computed(s);
        const auto rows = Rows(Text(w, "output_app_4_ddia.txt"), 9);
        const auto isi = Rows(Text(w, "output_app_34.txt"), 7);
        ASSERT_EQ(rows.size(), isi.size());
        for (std::size_t a = 0; a < rows.size(); ++a) {
            SCOPED_TRACE("A = " + std::to_string(a + 1));
            EXPECT_FALSE(rows[a].Bound);
            EXPECT_EQ(rows[a].Values[Pe], isi[a].Values[Pe34]);
            EXPECT_EQ(rows[a].Values[Log10], isi[a].Values[Log34]);
            EXPECT_EQ(rows[a].Values[Isi], isi[a].Values[Deviation34]);
            EXPECT_EQ(rows[a].Values[H0], isi[a].Values[Height34]);
        }
    }
}

// With all three interferences: σ² = σn² + σ_imp² + σ_ISI² in every row to the digits
// written, σn the noise chart's, the protection 20·lg(h0/(2σ)) for AMI and
// 20·lg(h0/σ) for NRZ; and the criterion of least P_e finds a roll-off no worse than
// every row's, between the neighbours of the best.
TEST(OptimumFilesTest, TotalDeviationIsItsThreePartsAndTheLeastProbabilityIsFound) {
    for (const int code : {1, 3}) {
        SCOPED_TRACE(code == 1 ? "AMI" : "NRZ");
        Section s;
        s.Code = code;
        s.Length = 3.5;
        s.NominalLength = 3.5;
        s.PhaseError = 0.03;
        s.Amplitude = code == 1 ? 5 * SmallPulse : 2.5 * SmallPulse;
        s.ImpulseAmplitude = 5e-6;
        s.Rate = 2e4;
        s.Criterion = 2;
        const MemoryWorkspace w = Computed(s);
        const std::string table = Text(w, "output_app_4_ddia.txt");
        const auto rows = Rows(table, 9);
        const std::vector<double> noise = SweepNoise(w);
        const std::vector<double> alphas = RollOffs(noise.size());
        ASSERT_EQ(rows.size(), noise.size());
        std::size_t best = 0;
        for (std::size_t a = 0; a < rows.size(); ++a) {
            SCOPED_TRACE("A = " + std::to_string(a + 1));
            const auto& v = rows[a].Values;
            EXPECT_EQ(v[Noise], noise[a]);
            EXPECT_GT(v[Impulse], 0.1 * v[Noise]);
            EXPECT_GT(v[Isi], 0);
            const double sum = v[Noise] * v[Noise] + v[Impulse] * v[Impulse] + v[Isi] * v[Isi];
            EXPECT_NEAR(v[Total] * v[Total], sum, 2e-5 * sum);
            const double protection = 20 * std::log10(v[H0] / ((code == 1 ? 2 : 1) * v[Total]));
            EXPECT_NEAR(v[Protection], protection, 2e-5 * std::fabs(protection) + 1e-5);
            ASSERT_FALSE(rows[a].Bound);
            if (v[Log10] < rows[best].Values[Log10]) best = a;
        }
        const double optimum = After(table, "Оптимальный коэффициент скругления alpha = ");
        EXPECT_GE(optimum, alphas[best == 0 ? 0 : best - 1] - 1e-6);
        EXPECT_LE(optimum, alphas[std::min(best + 1, alphas.size() - 1)] + 1e-6);
        EXPECT_GT(best, 0u);
        EXPECT_LT(best, rows.size() - 1);
        const std::size_t block = table.find("Оптимум по критерию");
        EXPECT_LE(After(table, "log10 P_e = ", block), rows[best].Values[Log10] + 1e-9);
    }
}

// A section whose impulse tails lie below the impulse law's floor wherever the eye
// is open: those rows are bounds and say so, and the least σ among them decides the
// optimum of criterion 2.
TEST(OptimumFilesTest, BelowTheFloorTheLeastDeviationDecides) {
    Section s;
    s.Code = 2;
    s.Amplitude = 2.37;
    s.Length = 2.2;
    s.NominalLength = 2;
    s.PhaseError = 0.1;
    s.ImpulseAmplitude = 0.005;
    s.Rate = 1000;
    s.Criterion = 2;
    const MemoryWorkspace w = Computed(s);
    const std::string table = Text(w, "output_app_4_ddia.txt");
    const auto rows = Rows(table, 9);
    std::size_t least = rows.size();
    for (std::size_t a = 0; a < rows.size(); ++a)
        if (rows[a].Bound && (least == rows.size() || rows[a].Values[Total] < rows[least].Values[Total]))
            least = a;
    ASSERT_LT(least, rows.size());
    EXPECT_FALSE(rows.front().Bound);
    EXPECT_THAT(table, HasSubstr("среди них решает наименьшее sigma"));
    EXPECT_THAT(table, HasSubstr("лучший узел развертки A = " + std::to_string(least + 1) + " "));
    EXPECT_THAT(table, HasSubstr("P_e <= "));
}

// The eye diagram's file: p, m and the x step 800 div (q·(p − 1)), q = 50 div p, then
// m·p values; its worst-case traces at the decision instant are calculator 6's
// extremes at the optimum's roll-off (level·h0 + the least I for 0 and +1, the
// greatest for +1, in that order), the second half the first negated.
TEST(OptimumFilesTest, EyeDiagramHoldsTheWorstCasesOfCalculatorSix) {
    struct Case {
        int Points;
        int Traces;
        int Step;
    };
    for (const Case& c : {Case{21, 32, 20}, Case{3, 4, 25}, Case{49, 10, 16}}) {
        SCOPED_TRACE(c.Points);
        Section s;
        s.Length = 2.5;
        s.NominalLength = 2.2;
        s.PhaseError = 0.1;
        s.Amplitude = 2.37;
        s.Points = c.Points;
        s.Traces = c.Traces;
        MemoryWorkspace w = Computed(s);
        std::istringstream eye(w.Files.at("output_app_4_gddia.txt"));
        int p = 0, m = 0, step = 0;
        eye >> p >> m >> step;
        EXPECT_EQ(p, c.Points);
        EXPECT_EQ(m, c.Traces);
        EXPECT_EQ(step, c.Step);
        std::vector<double> values;
        for (double v = 0; eye >> v;) values.push_back(v);
        ASSERT_EQ(values.size(), static_cast<std::size_t>(p * m));
        for (std::size_t i = 0; i < values.size() / 2; ++i)
            EXPECT_EQ(values[i + values.size() / 2], -values[i]);

        // Calculator 6 at the optimum's roll-off.
        const double optimum =
            After(Text(w, "output_app_4_ddia.txt"), "Оптимальный коэффициент скругления alpha = ");
        w.Files["input_app_12.txt"] = Line(optimum);
        IsiCalculator().Run(w);
        const std::string isi = Text(w, "output_app_6_dpw.txt");
        const double h0 = After(isi, " В = ", isi.find("h0 = x(t_s) = "));
        const double zeroLeast = After(isi, "I от ", isi.find("a_k = 0 ("));
        const double markLeast = After(isi, "I от ", isi.find("a_k = +1 ("));
        const double markMost = After(isi, " до ", isi.find("I от ", isi.find("a_k = +1 (")));
        const std::size_t middle = static_cast<std::size_t>(p / 2);
        const std::vector<double> expected{zeroLeast, h0 + markLeast, h0 + markMost};
        for (std::size_t t = 0; t < std::min<std::size_t>(expected.size(), m / 2); ++t)
            EXPECT_NEAR(values[t * p + middle], expected[t], 2e-5 * h0) << "trace " << t;
    }
}

}  // namespace
