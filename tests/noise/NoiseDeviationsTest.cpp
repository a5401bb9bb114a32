// The deviation sweep: the worked example, the scaling laws and the faults.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "NoiseTestSupport.h"
#include "core/Errors.h"
#include "core/Reporter.h"
#include "noise/NoiseDeviations.h"
#include "support/NoiseSweepCases.h"
#include "textdata/NumberStream.h"

namespace {

// Every K_i = 1, q = 100, s = 10, unit factors, 0 dB.
NoiseParameters ExampleParameters() {
    NoiseParameters p;
    p.ResponseCount = 100;
    p.CanvasScaleX = 12;
    p.SweepCount = 10;
    p.ResultScale = 1;
    p.BoltzmannConstant = 1;
    p.NoiseFactorDb = 0;
    p.InputResistance = 1;
    p.Temperature = 1;
    p.BandScale = 1;
    p.ChartLevelScale = 1;
    return p;
}

ChannelResponse Flat(float value = 1) {
    ChannelResponse r;
    for (int i = 1; i <= 100; ++i) r.Values[i] = value;
    return r;
}

// Captures the math error reports the sweep makes.
class NoiseDeviationsTest : public ::testing::Test {
protected:
    testsupport::CapturingReporter reporter_;
    ScopedReporter scoped_{reporter_};
};

TEST_F(NoiseDeviationsTest, ExampleFollowsSinglePrecisionAccumulation) {
    const NoiseDeviations d = ComputeNoiseDeviations(ExampleParameters(), Flat());
    // Exact arithmetic on f would give 1.0025 for D_1.
    EXPECT_EQ(FormatFloat(d.Values[1]), "1.00283");
    EXPECT_EQ(FormatFloat(d.Values[10]), "0.886001");
    for (int a = 2; a <= 10; ++a) EXPECT_LT(d.Values[a], d.Values[a - 1]) << "step " << a;
    EXPECT_EQ(d.DeviationMax, d.Values[1]);
    EXPECT_EQ(d.DeviationMin, d.Values[10]);
    EXPECT_EQ(d.Values[11], 0.0f) << "nothing beyond s";
    EXPECT_TRUE(reporter_.MathErrors.empty());
}

TEST_F(NoiseDeviationsTest, NoiseFactorIsAnAmplitudeRatio) {
    const NoiseDeviations plain = ComputeNoiseDeviations(ExampleParameters(), Flat());
    NoiseParameters p = ExampleParameters();
    p.NoiseFactorDb = 20;
    const NoiseDeviations louder = ComputeNoiseDeviations(p, Flat());
    EXPECT_EQ(p.NoiseFactorDb, 20.0f) << "the input keeps its decibels";
    for (int a = 1; a <= 10; ++a) {
        const double expected = plain.Values[a] * std::sqrt(10.0);
        EXPECT_NEAR(louder.Values[a], expected, expected * 3e-7) << "step " << a;
    }
}

TEST_F(NoiseDeviationsTest, DoublingTheResponseHalvesEveryDeviation) {
    const NoiseDeviations plain = ComputeNoiseDeviations(ExampleParameters(), Flat());
    const NoiseDeviations doubled = ComputeNoiseDeviations(ExampleParameters(), Flat(2));
    for (int a = 1; a <= 10; ++a) EXPECT_EQ(doubled.Values[a], plain.Values[a] / 2) << "step " << a;
}

TEST_F(NoiseDeviationsTest, ZeroResponseBeyondEverySampleUsedChangesNothing) {
    const NoiseDeviations plain = ComputeNoiseDeviations(ExampleParameters(), Flat());
    ChannelResponse r = Flat();
    for (int i = 97; i <= 100; ++i) r.Values[i] = 0;
    const NoiseDeviations withZeros = ComputeNoiseDeviations(ExampleParameters(), r);
    for (int a = 1; a <= 10; ++a) EXPECT_EQ(withZeros.Values[a], plain.Values[a]) << "step " << a;
}

// The samples a roll-off uses end where the accumulated f first reaches the stop
// band: a zero response there faults, one just past it is never touched.
TEST_F(NoiseDeviationsTest, SamplesUsedEndAtTheStopBand) {
    struct Case {
        const char* name;
        std::int32_t sweepCount;
        int zeroAt;
        const char* fault;
    };
    const Case cases[] = {
        {"first roll-off uses sample 51", 1, 51, "EZeroDivide"},
        {"first roll-off stops before sample 52", 1, 52, "nothing"},
        {"tenth roll-off of ten uses sample 96", 10, 96, "EZeroDivide"},
        {"tenth roll-off of ten stops before sample 97", 10, 97, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoiseParameters p = ExampleParameters();
        p.SweepCount = c.sweepCount;
        ChannelResponse r = Flat();
        r.Values[c.zeroAt] = 0;
        EXPECT_EQ(noisetest::ThrownFault([&] { ComputeNoiseDeviations(p, r); }), c.fault);
    }
}

TEST_F(NoiseDeviationsTest, SingleStepComputesTheFirstRollOffOnly) {
    NoiseParameters p = ExampleParameters();
    p.SweepCount = 1;
    const NoiseDeviations d = ComputeNoiseDeviations(p, Flat());
    EXPECT_EQ(FormatFloat(d.Values[1]), "1.00283");
    EXPECT_EQ(d.DeviationMax, d.Values[1]);
    EXPECT_EQ(d.DeviationMin, d.Values[1]);
}

TEST_F(NoiseDeviationsTest, FaultsEndTheComputation) {
    struct Case {
        const char* name;
        void (*change)(NoiseParameters&, ChannelResponse&);
        const char* fault;
    };
    const Case cases[] = {
        {"no response values", [](NoiseParameters& p, ChannelResponse&) { p.ResponseCount = 0; },
         "EZeroDivide"},
        {"no roll-off steps", [](NoiseParameters& p, ChannelResponse&) { p.SweepCount = 0; }, "EZeroDivide"},
        {"a used response value 0", [](NoiseParameters&, ChannelResponse& r) { r.Values[40] = 0; },
         "EZeroDivide"},
        {"a term beyond single range", [](NoiseParameters&, ChannelResponse& r) { r.Values[3] = 1e-30f; },
         "EOverflow"},
        {"negative product with several steps",
         [](NoiseParameters& p, ChannelResponse&) { p.BoltzmannConstant = -1; }, "EInvalidOp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoiseParameters p = ExampleParameters();
        ChannelResponse r = Flat();
        c.change(p, r);
        EXPECT_EQ(noisetest::ThrownFault([&] { ComputeNoiseDeviations(p, r); }), c.fault);
    }
}

TEST_F(NoiseDeviationsTest, NegativeProductReportsOncePerStep) {
    NoiseParameters p = ExampleParameters();
    p.InputResistance = -1;
    EXPECT_THROW(ComputeNoiseDeviations(p, Flat()), EInvalidOp);
    EXPECT_EQ(reporter_.MathErrors, std::vector<std::string>(10, "sqrt: DOMAIN error"));

    reporter_.MathErrors.clear();
    p.SweepCount = 1;
    const NoiseDeviations d = ComputeNoiseDeviations(p, Flat());
    EXPECT_TRUE(std::isnan(d.Values[1]));
    EXPECT_TRUE(std::isnan(d.DeviationMax));
    EXPECT_TRUE(std::isnan(d.DeviationMin));
    EXPECT_EQ(reporter_.MathErrors, std::vector<std::string>{"sqrt: DOMAIN error"});
}

TEST_F(NoiseDeviationsTest, CountsBeyondTheTablesAreRefused) {
    NoiseParameters p = ExampleParameters();
    p.SweepCount = 200;
    EXPECT_THROW(ComputeNoiseDeviations(p, Flat()), Exception);
    p = ExampleParameters();
    p.ResponseCount = -5;
    EXPECT_THROW(ComputeNoiseDeviations(p, Flat()), Exception);
}

// The plain sweep against the checked one on random inputs. On what an engineer
// enters the plain sweep always vouches for its result, and that is the checked
// result bit for bit.
TEST(NoiseSweepPathsTest, PlainSweepGivesTheCheckedBitsOnOrdinaryInputs) {
    std::mt19937_64 random(12);
    for (int n = 0; n < 2000; ++n) {
        const testsupport::NoiseSweepCase c = testsupport::OrdinaryNoiseSweepCase(random);
        const testsupport::NoiseSweepOutcome checked =
            testsupport::OutcomeOf([&] { return ComputeNoiseDeviationsChecked(c.Parameters, c.Response); });
        ASSERT_EQ(checked.Fault, "nothing") << testsupport::Describe(c);
        ASSERT_TRUE(checked.MathErrors.empty()) << testsupport::Describe(c);
        const std::optional<NoiseDeviations> plain = ComputeNoiseDeviationsPlain(c.Parameters, c.Response);
        ASSERT_TRUE(plain.has_value()) << testsupport::Describe(c);
        ASSERT_EQ(testsupport::BitsOf(*plain), checked.Bits) << testsupport::Describe(c);
    }
}

// Near the faults the sweep ends exactly as the checked one: the same bits, or the
// same fault after the same reports, whichever path gave it; the plain sweep never
// reports or faults itself and vouches only for a checked run that neither faulted
// nor reported.
TEST(NoiseSweepPathsTest, NearTheFaultsTheSweepEndsAsTheCheckedOne) {
    std::mt19937_64 random(1212);
    for (int n = 0; n < 3000; ++n) {
        const testsupport::NoiseSweepCase c = testsupport::NearFaultNoiseSweepCase(random);
        const testsupport::NoiseSweepOutcome checked =
            testsupport::OutcomeOf([&] { return ComputeNoiseDeviationsChecked(c.Parameters, c.Response); });
        ASSERT_EQ(testsupport::OutcomeOf([&] { return ComputeNoiseDeviations(c.Parameters, c.Response); }),
                  checked)
            << testsupport::Describe(c);

        std::optional<NoiseDeviations> plain;
        const testsupport::NoiseSweepOutcome plainRun = testsupport::OutcomeOf([&] {
            plain = ComputeNoiseDeviationsPlain(c.Parameters, c.Response);
            return NoiseDeviations{};
        });
        ASSERT_EQ(plainRun.Fault, "nothing") << testsupport::Describe(c);
        ASSERT_TRUE(plainRun.MathErrors.empty()) << testsupport::Describe(c);
        if (plain) {
            ASSERT_EQ(checked.Fault, "nothing") << testsupport::Describe(c);
            ASSERT_TRUE(checked.MathErrors.empty()) << testsupport::Describe(c);
            ASSERT_EQ(testsupport::BitsOf(*plain), checked.Bits) << testsupport::Describe(c);
        }
    }
}

// --- one row of the sweep at a roll-off of the caller's ---

// With every K_i = 1 and unit factors, D² = 2/q Σ H²(f_i) over f_i = 0, 1/q, ... is
// the integral 2 ∫ H² df = 2 (1/2 - α/8) = 1 - α/4 (the transition band holds
// 3α/8 of the raised cosine's H²) plus the end correction of the sum, H(0)²/q = 1/q,
// up to O(1/q²): H² is smooth at both band edges (for a transition band some
// samples wide; one narrower than 1/q is not resolved).
TEST_F(NoiseDeviationsTest, RowFollowsTheClosedFormOfTheRaisedCosine) {
    NoiseParameters p = ExampleParameters();
    p.ResponseCount = 199;
    ChannelResponse r;
    for (int i = 1; i <= 199; ++i) r.Values[i] = 1;
    for (const float alpha : {0.05f, 0.1f, 0.3f, 0.5f, 0.777f, 0.95f}) {
        SCOPED_TRACE(alpha);
        const double d = NoiseDeviationAtRollOff(p, r, alpha);
        const double expected = 1 - alpha / 4.0 + 1 / 199.0;
        EXPECT_NEAR(d * d, expected, 1e-5);
    }
    EXPECT_TRUE(reporter_.MathErrors.empty());
}

// The row's own faults, and the roll-offs it refuses.
TEST_F(NoiseDeviationsTest, RowFaultsAsTheSweepRowAndRefusesRollOffsOutsideTheBand) {
    struct Case {
        const char* name;
        float alpha;
        void (*change)(NoiseParameters&, ChannelResponse&);
        const char* fault;
    };
    const auto none = [](NoiseParameters&, ChannelResponse&) {};
    const Case cases[] = {
        {"α = 0.505 uses sample 76", 0.505f, [](NoiseParameters&, ChannelResponse& r) { r.Values[76] = 0; },
         "EZeroDivide"},
        {"α = 0.505 stops before sample 77", 0.505f,
         [](NoiseParameters&, ChannelResponse& r) { r.Values[77] = 0; }, "nothing"},
        {"no response values", 0.5f, [](NoiseParameters& p, ChannelResponse&) { p.ResponseCount = 0; },
         "EZeroDivide"},
        {"no roll-off steps: not used", 0.5f, [](NoiseParameters& p, ChannelResponse&) { p.SweepCount = 0; },
         "nothing"},
        {"a term beyond single range", 0.5f,
         [](NoiseParameters&, ChannelResponse& r) { r.Values[3] = 1e-30f; }, "EOverflow"},
        {"more response values than the tables hold", 0.5f,
         [](NoiseParameters& p, ChannelResponse&) { p.ResponseCount = 200; },
         "Exception: Файл \"input_app_2.txt\": поле ResponseCount"},
        {"α = 0", 0.0f, none, "Exception: Коэффициент скругления 0 вне интервала (0, 1]"},
        {"α = 1, a channel the sweep never reaches but calculators may ask for", 1.0f, none, "nothing"},
        {"α < 0", -0.25f, none, "Exception: Коэффициент скругления -0.25 вне интервала (0, 1]"},
        {"α > 1", 1.5f, none, "Exception: Коэффициент скругления 1.5 вне интервала (0, 1]"},
        {"α infinite", std::numeric_limits<float>::infinity(), none, "Exception: Коэффициент скругления"},
        {"α not a number", std::numeric_limits<float>::quiet_NaN(), none,
         "Exception: Коэффициент скругления"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NoiseParameters p = ExampleParameters();
        ChannelResponse r = Flat();
        c.change(p, r);
        const std::string fault = noisetest::ThrownFault([&] { NoiseDeviationAtRollOff(p, r, c.alpha); });
        EXPECT_EQ(fault.substr(0, std::string(c.fault).size()), c.fault) << fault;
    }
    EXPECT_TRUE(reporter_.MathErrors.empty());

    NoiseParameters p = ExampleParameters();
    p.InputResistance = -1;
    EXPECT_TRUE(std::isnan(NoiseDeviationAtRollOff(p, Flat(), 0.3f)));
    EXPECT_EQ(reporter_.MathErrors, std::vector<std::string>{"sqrt: DOMAIN error"});
}

// How one call of the row ended: its fault, its reports and the bits of D.
struct RowOutcome {
    std::string Fault;
    std::vector<std::string> MathErrors;
    std::uint32_t Bits = 0;
};

RowOutcome RowOutcomeOf(const testsupport::NoiseSweepCase& c, float alpha) {
    testsupport::CapturingReporter reporter;
    const ScopedReporter scoped(reporter);
    RowOutcome outcome;
    outcome.Fault = noisetest::ThrownFault([&] {
        outcome.Bits = std::bit_cast<std::uint32_t>(NoiseDeviationAtRollOff(c.Parameters, c.Response, alpha));
    });
    outcome.MathErrors = reporter.MathErrors;
    return outcome;
}

// The row at each roll-off α_A the sweep reaches (0.00001, then + 1/s, each sum
// rounded to single) against the sweep, on the 5,000 random cases of the path
// tests: taken in order, the rows give D_A bit for bit, make the sweep's reports
// (the noise factor's report once, as the sweep computes it once) and end in the
// sweep's fault at the row where it faults; a sweep that faults after every row
// has a row that is not a number, and its fault is the one of comparing it.
TEST(NoiseSweepPathsTest, RowAtEachRollOffOfTheSweepIsTheSweepsRow) {
    std::mt19937_64 ordinary(12);
    std::mt19937_64 nearFaults(1212);
    for (int n = 0; n < 5000; ++n) {
        const testsupport::NoiseSweepCase c = n < 2000 ? testsupport::OrdinaryNoiseSweepCase(ordinary)
                                                       : testsupport::NearFaultNoiseSweepCase(nearFaults);
        const std::int32_t s = c.Parameters.SweepCount;
        if (s == 0) continue;  // no roll-off to take
        const testsupport::NoiseSweepOutcome sweep =
            testsupport::OutcomeOf([&] { return ComputeNoiseDeviationsChecked(c.Parameters, c.Response); });

        const float dAlpha = static_cast<float>(1.0L / s);
        float alpha = 0.00001f;
        std::vector<std::string> reports;
        std::string fault = "nothing";
        bool someNaN = false;
        for (std::int32_t a = 1; a <= s; ++a) {
            const RowOutcome row = RowOutcomeOf(c, alpha);
            for (const std::string& report : row.MathErrors) {
                if (a > 1 && report.starts_with("pow:")) continue;
                reports.push_back(report);
            }
            if (row.Fault != "nothing") {
                fault = row.Fault;
                break;
            }
            someNaN = someNaN || std::isnan(std::bit_cast<float>(row.Bits));
            if (sweep.Fault == "nothing") {
                ASSERT_EQ(row.Bits, sweep.Bits[a]) << "row " << a << ": " << testsupport::Describe(c);
            }
            alpha = static_cast<float>(alpha + static_cast<long double>(dAlpha));
        }
        ASSERT_EQ(reports, sweep.MathErrors) << testsupport::Describe(c);
        if (fault == "nothing" && sweep.Fault != "nothing") {
            ASSERT_EQ(sweep.Fault, "EInvalidOp") << testsupport::Describe(c);
            ASSERT_TRUE(someNaN && s >= 2) << testsupport::Describe(c);
        } else {
            ASSERT_EQ(fault, sweep.Fault) << testsupport::Describe(c);
        }
    }
}

}  // namespace
