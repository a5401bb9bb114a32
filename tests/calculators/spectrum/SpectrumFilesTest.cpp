// Calculator 5 in memory, through its description: the chart files hold the line
// code's spectrum and correlation at the grid of input_app_5.txt, checked against
// the closed forms of AMI and polar NRZ, and the table lists NRZ's lines and powers.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "calculators/ResultFiles.h"
#include "calculators/spectrum/SpectrumCalculator.h"
#include "support/FileBytes.h"
#include "textdata/Cp1251.h"
#include "textdata/Workspace.h"

namespace {

using calculatortest::Chart;
using calculatortest::ReadChart;

constexpr double Pi = std::numbers::pi;

struct Inputs {
    int Code = 1;  // 1 AMI, 2 HDB3, 3 polar NRZ
    double Amplitude = 2.37;
    double DutyCycle = 0.5;
    double P = 0.5;
    int Points = 49;
    // Steps exact in single precision, so the grid is exactly (k − 1)·step.
    double FrequencyStep = 0.0625;
    double LagStep = 0.125;
    double Rate = 2.048;
};

MemoryWorkspace Workspace(const Inputs& in) {
    const auto line = [](double v) {
        std::ostringstream out;
        out.precision(9);
        out << v << "\r\n";
        return out.str();
    };
    MemoryWorkspace workspace;
    workspace.Files["input_app_11.txt"] = "100\r\n200\r\n" + line(in.Rate) + "2.2\r\n8.9\r\n1\r\n";
    workspace.Files["input_app_14.txt"] =
        std::to_string(in.Code) + "\r\n" + line(in.Amplitude) + line(in.DutyCycle) + line(in.P);
    workspace.Files["input_app_5.txt"] =
        std::to_string(in.Points) + "\r\n" + line(in.FrequencyStep) + line(in.LagStep);
    return workspace;
}

double Sinc(double x) { return x == 0 ? 1.0 : std::sin(Pi * x) / (Pi * x); }
double Triangle(double x) { return std::max(0.0, 1 - std::fabs(x)); }

// The symbol spectrum S_a(θ) and autocovariance R_c(k) of AMI and polar NRZ in
// closed form. AMI: a mark's sign is minus the previous mark's, so
// E[a_0·a_k] = −p²·E[(−1)^(marks between)] = −p²(1 − 2p)^(k−1); NRZ: independent
// symbols of variance 1 − (2p − 1)² = 4p(1 − p).
double SymbolDensity(int code, double p, double theta) {
    if (code == 3) return 4 * p * (1 - p);
    const double r = 1 - 2 * p;
    return 2 * p * (1 - p) * (1 - std::cos(theta)) / (1 + r * r - 2 * r * std::cos(theta));
}
double SymbolCovariance(int code, double p, int k) {
    k = std::abs(k);
    if (code == 3) return k == 0 ? 4 * p * (1 - p) : 0.0;
    return k == 0 ? p : -p * p * std::pow(1 - 2 * p, k - 1);
}

// The inputs as the files hold them: single precision.
double Single(double v) { return static_cast<float>(v); }

// The value on the line that begins with `label`.
double NumberAfter(const std::string& text, const std::string& label) {
    const std::size_t at = text.find(label);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no \"" << label << "\" in the table";
        return NAN;
    }
    // The number after the line's last " = ".
    const std::size_t end = text.find("\r\n", at);
    return std::strtod(text.c_str() + text.rfind(" = ", end) + 3, nullptr);
}

struct ShapeCase {
    const char* Name;
    Inputs In;
    int Step;  // 800 div M
};

// S(f_k)/S max at f_k = (k − 1)·FrequencyStep·R, with S = |G|²/T·S_a and
// G = U0·d·T·sinc(f·d·T); R(τ_k)/R(0) at τ_k = (k − (M + 1)/2)·LagStep·T, with
// R(τ) = U0²/T·Σ_j R_c(j)·ρ(τ − jT) and ρ a triangle of half-width d·T.
TEST(SpectrumFilesTest, ChartsHoldTheClosedFormsOnTheGrid) {
    const ShapeCase cases[] = {
        {"AMI p = 1/2, d = 1/2", {1, 2.37, 0.5, 0.5, 49, 0.0625, 0.125, 2.048}, 16},
        {"AMI p = 0.3, d = 1/2", {1, 2.37, 0.5, 0.3, 49, 0.0625, 0.125, 2.048}, 16},
        {"AMI p = 0.8, d = 0.3, 199 points", {1, 1, 0.3, 0.8, 199, 0.015625, 0.03125, 8.448}, 4},
        {"AMI p = 1/2, d = 1, 3 points", {1, 3, 1, 0.5, 3, 0.5, 1, 2.048}, 266},
        {"NRZ p = 1/2, d = 1/2", {3, 2.37, 0.5, 0.5, 49, 0.0625, 0.125, 2.048}, 16},
        {"NRZ p = 0.8, d = 1 (its continuous part)", {3, 2, 1, 0.8, 101, 0.03125, 0.0625, 34.368}, 7},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.Name);
        MemoryWorkspace workspace = Workspace(c.In);
        SpectrumCalculator().Run(workspace);
        const Chart spectrum = ReadChart(workspace.Files.at("output_app_5_gc.txt"));
        const Chart correlation = ReadChart(workspace.Files.at("output_app_5_gr.txt"));
        ASSERT_EQ(spectrum.Count, c.In.Points);
        ASSERT_EQ(correlation.Count, c.In.Points);
        EXPECT_EQ(spectrum.Step, c.Step);
        EXPECT_EQ(correlation.Step, c.Step);
        ASSERT_EQ(spectrum.Samples.size(), static_cast<std::size_t>(c.In.Points));
        ASSERT_EQ(correlation.Samples.size(), static_cast<std::size_t>(c.In.Points));

        const double p = Single(c.In.P);
        const double d = Single(c.In.DutyCycle);
        std::vector<double> s(static_cast<std::size_t>(c.In.Points));
        for (std::size_t k = 0; k < s.size(); ++k) {
            const double x = static_cast<double>(k) * c.In.FrequencyStep;  // f/R
            s[k] = std::pow(Sinc(x * d), 2) * SymbolDensity(c.In.Code, p, 2 * Pi * x);
        }
        const double most = *std::max_element(s.begin(), s.end());
        for (std::size_t k = 0; k < s.size(); ++k) {
            const double u = (static_cast<double>(k) - (c.In.Points - 1) / 2.0) * c.In.LagStep;  // τ/T
            double r = 0;
            for (int j = -5; j <= 5; ++j) r += SymbolCovariance(c.In.Code, p, j) * Triangle((u - j) / d);
            r /= SymbolCovariance(c.In.Code, p, 0);
            EXPECT_NEAR(spectrum.Samples[k], s[k] / most, 2e-6) << "k = " << k + 1;
            EXPECT_NEAR(correlation.Samples[k], r, 2e-6) << "k = " << k + 1;
        }
    }
}

// The textbook shape of AMI with equiprobable bits and half-width pulses: no power
// at 0 and at the clock rate; the correlation 1 at 0, −½ at ±T, and nothing
// between the triangles, at ±T/2 and beyond ±3T/2.
TEST(SpectrumFilesTest, AmiAtEquiprobableBitsHasItsTextbookShape) {
    MemoryWorkspace workspace = Workspace({});
    SpectrumCalculator().Run(workspace);
    const Chart spectrum = ReadChart(workspace.Files.at("output_app_5_gc.txt"));
    const Chart correlation = ReadChart(workspace.Files.at("output_app_5_gr.txt"));
    // 49 points: f_k/R = (k − 1)/16, τ_k/T = (k − 25)/8.
    EXPECT_NEAR(spectrum.Samples[0], 0, 1e-9);
    EXPECT_NEAR(spectrum.Samples[16], 0, 1e-9);
    EXPECT_NEAR(*std::max_element(spectrum.Samples.begin(), spectrum.Samples.end()), 1, 1e-9);
    const struct {
        int Eighths;
        double Value;
    } lags[] = {{0, 1}, {8, -0.5}, {-8, -0.5}, {4, 0}, {-4, 0}, {12, 0}, {-12, 0}, {24, 0}, {-24, 0}};
    for (const auto& lag : lags)
        EXPECT_NEAR(correlation.Samples[static_cast<std::size_t>(24 + lag.Eighths)], lag.Value, 1e-9)
            << "tau = " << lag.Eighths << "/8 T";
}

// Polar NRZ at p ≠ ½ has lines at f = k/T of power (2p − 1)²·U0²·d²·sinc²(k·d)
// (the mean (2p − 1)·U0·d/T times the pulse's spectrum, squared), listed up to the
// last frequency of the chart; its power is U0²·d·4p(1 − p) in the continuous part
// and U0²·d·(2p − 1)² in the lines, U0²·d in all. The codes without a mean list none.
TEST(SpectrumFilesTest, TableListsTheLinesOfNrzAndSplitsThePower) {
    struct Case {
        const char* Name;
        Inputs In;
        std::vector<int> Harmonics;  // the k of the lines listed
    };
    const Case cases[] = {
        {"NRZ p = 0.8, d = 1/2, up to 6R", {3, 2, 0.5, 0.8, 49, 0.125, 0.125, 2}, {0, 1, 3, 5}},
        {"NRZ p = 0.3, d = 0.25, up to 3R", {3, 1.5, 0.25, 0.3, 49, 0.0625, 0.125, 4}, {0, 1, 2, 3}},
        {"NRZ p = 0.9, d = 1: the DC line alone", {3, 1, 1, 0.9, 49, 0.125, 0.125, 2}, {0}},
        {"NRZ p = 1/2", {3, 2, 0.5, 0.5, 49, 0.125, 0.125, 2}, {}},
        {"AMI p = 0.8", {1, 2, 0.5, 0.8, 49, 0.125, 0.125, 2}, {}},
        {"HDB3 p = 0.3", {2, 2, 0.5, 0.3, 49, 0.125, 0.125, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MemoryWorkspace workspace = Workspace(c.In);
        SpectrumCalculator().Run(workspace);
        const std::string table = Cp1251ToUtf8(workspace.Files.at("output_app_5_d.txt"));
        const double p = Single(c.In.P), d = Single(c.In.DutyCycle), u2 = std::pow(Single(c.In.Amplitude), 2);
        const double rate = Single(c.In.Rate);

        const double total = NumberAfter(table, "Полная мощность");
        const double continuous = NumberAfter(table, "Мощность непрерывной части");
        if (c.In.Code == 3) {
            EXPECT_NEAR(total, u2 * d, 1e-5 * u2 * d);
            EXPECT_NEAR(continuous, u2 * d * 4 * p * (1 - p), 1e-5 * u2 * d);
        } else if (c.In.Code == 1) {
            EXPECT_NEAR(total, u2 * d * p, 1e-5 * u2 * d);
            EXPECT_NEAR(continuous, total, 1e-5 * u2 * d);
        }
        if (c.Harmonics.empty()) {
            EXPECT_THAT(table, ::testing::HasSubstr("Дискретных линий в спектре нет"));
            EXPECT_EQ(table.find("Мощность дискретных линий"), std::string::npos);
            continue;
        }
        EXPECT_NEAR(NumberAfter(table, "Мощность дискретных линий"), u2 * d * (2 * p - 1) * (2 * p - 1),
                    1e-5 * u2 * d);
        EXPECT_THAT(table, ::testing::HasSubstr("на графике не изображены"));
        EXPECT_THAT(table, ::testing::HasSubstr("автоковариация"));

        // The rows under the lines' header: n, f (MHz), f/R, P (V²).
        const std::vector<std::string> lines = testsupport::CrLfLines(table);
        auto row = std::find_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("P, В^2") != std::string::npos; });
        ASSERT_NE(row, lines.end());
        for (std::size_t i = 0; i < c.Harmonics.size(); ++i) {
            ASSERT_NE(++row, lines.end());
            std::istringstream in(*row);
            double n = 0, f = 0, relative = 0, power = 0;
            ASSERT_TRUE(in >> n >> f >> relative >> power) << *row;
            const int k = c.Harmonics[i];
            EXPECT_EQ(n, static_cast<double>(i + 1));
            EXPECT_NEAR(f, k * rate, 1e-5 * rate);
            EXPECT_NEAR(relative, k, 1e-6);
            EXPECT_NEAR(power, (2 * p - 1) * (2 * p - 1) * u2 * d * d * std::pow(Sinc(k * d), 2),
                        1e-5 * u2 * d * d)
                << "k = " << k;
        }
        ASSERT_NE(++row, lines.end());
        EXPECT_EQ(*row, "");
    }
}

}  // namespace
