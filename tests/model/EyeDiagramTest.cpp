// The eye diagram: its worst-case traces against the interference's extremes (exactly,
// at the decision instant), every trace against the pulse's direct Fourier sum off
// the instant, and its random sequences against the coding rules.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/DecisionPulse.h"
#include "model/EyeDiagram.h"
#include "model/Isi.h"
#include "model/LineCode.h"

namespace {

using model::DecisionPulse;
using model::EyeDiagram;
using model::IsiCase;
using model::IsiCode;
using model::LineCode;

// The demo's cable, 2.2 km, on an equaliser for `nominalKm`, pulses of the code.
model::LinkParameters Link(LineCode code, double p, double nominalKm, int taps, double phaseError) {
    MediumParameters cable;
    cable.ResponseCount = 100;
    cable.ImpulseCount = 200;
    cable.SymbolRate = 2.048;
    cable.CableLength = 2.2;
    cable.Attenuation = 8.9;
    cable.ReferenceFrequency = 1;
    model::SignalParameters signal;
    signal.Code = code;
    signal.Amplitude = 2.37;
    signal.DutyCycle = 0.5;
    signal.MarkProbability = p;
    return model::MakeLink(cable, nominalKm, signal, taps, phaseError);
}

struct Case {
    const char* Name;
    LineCode Code;
    double P;
    int Taps;
};

const Case Cases[] = {
    {"AMI", LineCode::Ami, 0.5, 0},
    {"HDB3 with five taps", LineCode::Hdb3, 0.5, 5},
    {"NRZ p = 0.4", LineCode::PolarNrz, 0.4, 0},
};

// The decision sample of every worst-case trace is its level·h0 plus the extreme of
// the interference given that level, to the last bit; negated, it is the extreme of
// the opposite level and side; and every margin of the eye has its trace.
TEST(EyeDiagramTest, WorstCaseTracesReachTheExtremesExactly) {
    constexpr int Span = 6, Points = 9;
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        const DecisionPulse pulse(Link(c.Code, c.P, 2.0, c.Taps, 0.1), 0.5);
        const IsiCode code(model::MakeSymbolChain(c.Code, c.P));
        const IsiCase isi(code, pulse.IsiSamples(Span));
        const model::IsiSummary& s = isi.Summary();
        const EyeDiagram eye = model::MakeEyeDiagram(pulse, isi, Points, 20, 7);
        ASSERT_EQ(eye.Traces.size(), 20u);
        const std::size_t middle = Points / 2;
        const auto extreme = [&](int level, int which) {
            for (const model::IsiLevel& l : s.Levels)
                if (l.Level == level) return which < 0 ? l.Min : l.Max;
            ADD_FAILURE() << "no level " << level;
            return model::IsiExtreme{};
        };
        int worst = 0;
        for (std::size_t t = 0; t < 10; ++t) {
            const model::EyeTrace& first = eye.Traces[t];
            const model::EyeTrace& negated = eye.Traces[t + 10];
            for (std::size_t i = 0; i < static_cast<std::size_t>(Points); ++i)
                EXPECT_EQ(negated.Values[i], -first.Values[i]);
            if (!first.WorstCase) continue;
            ++worst;
            const model::IsiExtreme e = extreme(first.Level, first.Extreme);
            EXPECT_EQ(first.Symbols, e.Symbols);
            EXPECT_EQ(first.Values[middle], first.Level * s.H0 + e.Isi);
            const model::IsiExtreme opposite = extreme(negated.Level, negated.Extreme);
            EXPECT_NEAR(negated.Values[middle], negated.Level * s.H0 + opposite.Isi, 1e-12 * s.H0);
        }
        EXPECT_EQ(worst, c.Code == LineCode::PolarNrz ? 2 : 3);
        for (const model::IsiMargin& margin : s.Margins) {
            const double sample =
                margin.Side < 0 ? margin.Threshold + margin.Margin : margin.Threshold - margin.Margin;
            bool found = false;
            for (const model::EyeTrace& t : eye.Traces)
                found = found || (t.WorstCase && t.Level == margin.Level &&
                                  std::fabs(t.Values[middle] - sample) <= 1e-12 * s.H0);
            EXPECT_TRUE(found) << "level " << margin.Level << ", side " << margin.Side;
        }
    }
}

// Off the decision instant a trace is Σ a_{k−n}·x(t_s + τ + nT) with the pulse summed
// directly over its band, at τ_i = (i − (p + 1)/2)·T/(p − 1): −T/2, …, 0, …, T/2.
TEST(EyeDiagramTest, TracesFollowThePulseOverOneSymbolInterval) {
    constexpr int Span = 5, Points = 7;
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        const DecisionPulse pulse(Link(c.Code, c.P, 1.8, c.Taps, -0.15), 0.3);
        const IsiCode code(model::MakeSymbolChain(c.Code, c.P));
        const IsiCase isi(code, pulse.IsiSamples(Span));
        const EyeDiagram eye = model::MakeEyeDiagram(pulse, isi, Points, 12, 3);
        const double period = pulse.Link().SymbolInterval();
        ASSERT_EQ(eye.Offsets.size(), static_cast<std::size_t>(Points));
        EXPECT_DOUBLE_EQ(eye.Offsets.front(), -period / 2);
        EXPECT_EQ(eye.Offsets[Points / 2], 0.0);
        EXPECT_DOUBLE_EQ(eye.Offsets.back(), period / 2);
        for (const std::size_t t : {0u, 4u, 9u}) {
            const model::EyeTrace& trace = eye.Traces[t];
            for (std::size_t i = 0; i < static_cast<std::size_t>(Points); ++i) {
                double expected = 0;
                for (int n = -Span; n <= Span; ++n)
                    expected += trace.Symbols[static_cast<std::size_t>(Span - n)] *
                                pulse.Value(pulse.SamplingTime() + eye.Offsets[i] + n * period);
                EXPECT_NEAR(trace.Values[i], expected, 1e-6 * pulse.H0()) << "trace " << t << ", point " << i;
            }
        }
    }
}

// The random sequences are the code's: AMI's marks alternate, HDB3 never sends four
// zeros in a row, and the levels come as often as the stationary law says; a seed
// gives the same diagram every time, another seed another one.
TEST(EyeDiagramTest, RandomSequencesFollowTheCodingRules) {
    constexpr int Span = 4, Traces = 4000;
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Name);
        const DecisionPulse pulse(Link(c.Code, c.P, 2.0, 0, 0.1), 0.5);
        const model::SymbolChain chain = model::MakeSymbolChain(c.Code, c.P);
        const IsiCode code(chain);
        const IsiCase isi(code, pulse.IsiSamples(Span));
        const EyeDiagram eye = model::MakeEyeDiagram(pulse, isi, 3, Traces, 11);
        std::map<int, double> count;
        double symbols = 0;
        for (std::size_t t = 0; t < Traces / 2; ++t) {
            const model::EyeTrace& trace = eye.Traces[t];
            if (trace.WorstCase) continue;
            int lastMark = 0, zeros = 0;
            for (const int a : trace.Symbols) {
                ++count[a];
                ++symbols;
                zeros = a == 0 ? zeros + 1 : 0;
                if (c.Code == LineCode::Hdb3) {
                    EXPECT_LT(zeros, 4);
                }
                if (c.Code == LineCode::Ami && a != 0) {
                    EXPECT_NE(a, lastMark);
                    lastMark = a;
                }
            }
        }
        const model::LevelProbabilities law = model::SymbolLevelProbabilities(chain);
        for (const auto& [level, expected] :
             std::map<int, double>{{-1, law.Minus}, {0, law.Zero}, {1, law.Plus}}) {
            // The symbols of a window are dependent: a generous five deviations of
            // independent ones.
            const double spread = std::sqrt(expected * (1 - expected) / symbols) * 3;
            EXPECT_NEAR(count[level] / symbols, expected, 5 * spread + 1e-12) << "level " << level;
        }
        const EyeDiagram again = model::MakeEyeDiagram(pulse, isi, 3, Traces, 11);
        const EyeDiagram other = model::MakeEyeDiagram(pulse, isi, 3, Traces, 12);
        bool same = true, differs = false;
        for (std::size_t t = 0; t < Traces; ++t) {
            same = same && again.Traces[t].Values == eye.Traces[t].Values;
            differs = differs || other.Traces[t].Symbols != eye.Traces[t].Symbols;
        }
        EXPECT_TRUE(same);
        EXPECT_TRUE(differs);
    }
}

TEST(EyeDiagramTest, RefusesWhatIsNoDiagram) {
    const DecisionPulse pulse(Link(LineCode::Ami, 0.5, 2.0, 0, 0.1), 0.5);
    const IsiCode code(model::MakeSymbolChain(LineCode::Ami, 0.5));
    const IsiCase isi(code, pulse.IsiSamples(3));
    for (const auto& [points, traces] :
         std::vector<std::pair<int, int>>{{2, 4}, {4, 4}, {1001, 4}, {5, 3}, {5, 0}}) {
        SCOPED_TRACE(std::to_string(points) + " points, " + std::to_string(traces) + " traces");
        EXPECT_THROW(model::MakeEyeDiagram(pulse, isi, points, traces, 1), std::invalid_argument);
    }
    const DecisionPulse other(Link(LineCode::Ami, 0.5, 2.0, 0, 0.1), 0.7);
    EXPECT_THROW(model::MakeEyeDiagram(other, isi, 5, 4, 1), std::invalid_argument);
}

}  // namespace
