// The deviation sweep: the worked example, the scaling laws and the faults.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>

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

}  // namespace
