// Intersymbol interference against computations that share nothing with the chain
// recursions: cases worked by hand, every bit sequence sent through an encoder
// written from the code's rule (or, for chains made up here, every path of states),
// and a seeded simulation of the decision device.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/Isi.h"
#include "model/LineCode.h"
#include "model/Probability.h"

namespace {

using model::IsiCase;
using model::IsiCode;
using model::LineCode;

constexpr double MinusInfinity = -std::numeric_limits<double>::infinity();
constexpr double H0 = 1.0;

// x_{−S} … x_S with x_0 = h0 and the given echoes {n, x_n}.
std::vector<double> Samples(int span, std::initializer_list<std::pair<int, double>> echoes, double h0 = H0) {
    std::vector<double> x(static_cast<std::size_t>(2 * span + 1), 0.0);
    x[static_cast<std::size_t>(span)] = h0;
    for (const auto& [n, value] : echoes) x[static_cast<std::size_t>(span + n)] = value;
    return x;
}

// --- independent references --------------------------------------------------------

struct Sequence {
    std::vector<int> Symbols;  // a_{k−S} … a_{k+S}
    double Probability = 0;
};

// Every window of AMI symbols: 2S + 1 independent bits and the polarity of the last
// mark before the window (either, by symmetry); a one is a mark of the polarity
// opposite to the last mark's, a zero is 0.
std::vector<Sequence> AmiWindows(double p, int span) {
    const int length = 2 * span + 1;
    std::vector<Sequence> all;
    for (const int before : {+1, -1})
        for (unsigned bits = 0; bits < (1u << length); ++bits) {
            Sequence s;
            s.Probability = 0.5;
            int last = before;
            for (int i = 0; i < length; ++i) {
                const bool one = (bits >> i) & 1u;
                s.Probability *= one ? p : 1 - p;
                if (one) last = -last;
                s.Symbols.push_back(one ? last : 0);
            }
            all.push_back(s);
        }
    return all;
}

// Polar NRZ: a one is +1, a zero −1, independently.
std::vector<Sequence> NrzWindows(double p, int span) {
    const int length = 2 * span + 1;
    std::vector<Sequence> all;
    for (unsigned bits = 0; bits < (1u << length); ++bits) {
        Sequence s;
        s.Probability = 1;
        for (int i = 0; i < length; ++i) {
            const bool one = (bits >> i) & 1u;
            s.Probability *= one ? p : 1 - p;
            s.Symbols.push_back(one ? 1 : -1);
        }
        all.push_back(s);
    }
    return all;
}

// A chain made up for the tests: every path of states, from the stationary law.
std::vector<Sequence> ChainWindows(const model::SymbolChain& chain, int span) {
    const int length = 2 * span + 1;
    std::vector<Sequence> all;
    std::vector<std::size_t> states(static_cast<std::size_t>(length), 0);
    for (;;) {
        double probability = chain.Stationary[states[0]];
        for (int i = 1; i < length && probability > 0; ++i)
            probability *=
                chain.P(states[static_cast<std::size_t>(i - 1)], states[static_cast<std::size_t>(i)]);
        if (probability > 0) {
            Sequence s;
            s.Probability = probability;
            for (const std::size_t st : states) s.Symbols.push_back(chain.Level[st]);
            all.push_back(s);
        }
        int i = 0;
        while (i < length && ++states[static_cast<std::size_t>(i)] == chain.States)
            states[static_cast<std::size_t>(i++)] = 0;
        if (i == length) break;
    }
    return all;
}

model::SymbolChain MadeChain(std::vector<int> levels, std::vector<double> transition) {
    model::SymbolChain chain;
    chain.States = levels.size();
    chain.Level = std::move(levels);
    chain.Transition = std::move(transition);
    chain.Stationary = model::StationaryLaw(chain.States, chain.Transition);
    return chain;
}

// Three levels, every row different (three classes of states).
model::SymbolChain SkewedTernaryChain() {
    return MadeChain({+1, 0, -1}, {0.1, 0.6, 0.3, 0.5, 0.2, 0.3, 0.3, 0.3, 0.4});
}

// Four states with forbidden transitions: a +1 is never followed by a +1 or a zero
// remembering −1, and so on; every row different.
model::SymbolChain SparseChain() {
    return MadeChain({+1, -1, 0, 0}, {0, 0.7, 0.3, 0, 0.4, 0, 0, 0.6, 0, 0.5, 0.5, 0, 0.2, 0, 0, 0.8});
}

double IsiOf(const Sequence& s, const std::vector<double>& x) {
    const int span = static_cast<int>(x.size() / 2);
    double isi = 0;
    for (int i = 0; i <= 2 * span; ++i)
        if (i != span)
            isi += s.Symbols[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(2 * span - i)];
    return isi;
}

int DecidedOf(const Sequence& s) { return s.Symbols[s.Symbols.size() / 2]; }

// log10 P_e summed over the windows: each window's error probability with noise σ
// (σ = 0: a sample on a threshold or beyond is an error), thresholds midway between
// the levels the code sends.
double EnumeratedLog10ErrorProbability(const std::vector<Sequence>& windows, const std::vector<double>& x,
                                       bool ternary, double sigma) {
    const double h0 = x[x.size() / 2];
    double total = MinusInfinity;
    for (const Sequence& s : windows) {
        const int level = DecidedOf(s);
        const double sample = level * h0 + IsiOf(s, x);
        std::vector<double> margins;  // distance to each threshold the sample must not cross
        if (ternary) {                // thresholds at (level ± ½)·h0
            if (level > -1) margins.push_back(sample - (level - 0.5) * h0);
            if (level < 1) margins.push_back((level + 0.5) * h0 - sample);
        } else {
            margins.push_back(level > 0 ? sample : -sample);
        }
        for (const double margin : margins) {
            double log10Error;
            if (sigma > 0)
                log10Error = model::Log10GaussianTail(margin / sigma);
            else
                log10Error = margin <= 0 ? 0.0 : MinusInfinity;
            total = model::Log10Sum(total, std::log10(s.Probability) + log10Error);
        }
    }
    return total;
}

// --- the law of I -------------------------------------------------------------------

// The masses of a conditional fine grid gathered around given atoms: each atom's
// mass within 2S + 2 grid points of it, and its mean position.
struct Cluster {
    double Mass = 0;
    double Mean = 0;
};
std::vector<Cluster> Clusters(const model::IsiDistribution& d, const model::IsiConditionalGrid& grid,
                              const std::vector<double>& atoms, int span, double* unclaimed) {
    std::vector<Cluster> clusters(atoms.size());
    *unclaimed = 0;
    for (std::size_t b = 0; b < grid.Mass.size(); ++b) {
        if (grid.Mass[b] == 0) continue;
        const double x = grid.Origin + static_cast<double>(b) * d.Step;
        bool claimed = false;
        for (std::size_t a = 0; a < atoms.size(); ++a)
            if (std::fabs(x - atoms[a]) <= (2 * span + 2) * d.Step) {
                clusters[a].Mass += grid.Mass[b];
                clusters[a].Mean += grid.Mass[b] * x;
                claimed = true;
                break;
            }
        if (!claimed) *unclaimed += grid.Mass[b];
    }
    for (Cluster& c : clusters)
        if (c.Mass > 0) c.Mean /= c.Mass;
    return clusters;
}

const model::IsiConditionalGrid& GridOf(const model::IsiDistribution& d, int level) {
    for (const auto& g : d.Levels)
        if (g.Level == level) return g;
    throw std::logic_error("no such level");
}

struct Atoms {
    std::vector<double> Positions;
    std::vector<double> Masses;
};

void ExpectAtoms(const model::IsiDistribution& d, int level, const Atoms& expected, int span) {
    SCOPED_TRACE("decided level " + std::to_string(level));
    double unclaimed = 0;
    const auto clusters = Clusters(d, GridOf(d, level), expected.Positions, span, &unclaimed);
    EXPECT_LT(unclaimed, 1e-15);
    for (std::size_t a = 0; a < clusters.size(); ++a) {
        SCOPED_TRACE("atom at " + std::to_string(expected.Positions[a]));
        EXPECT_NEAR(clusters[a].Mass, expected.Masses[a], 1e-14);
        if (expected.Masses[a] > 0) {
            EXPECT_NEAR(clusters[a].Mean, expected.Positions[a], 1e-13);
        }
    }
}

TEST(IsiTest, BinaryWithTwoEchoesHasFourQuarterMasses) {
    const double c1 = 0.13, c2 = -0.05;
    const IsiCode code(model::MakeSymbolChain(LineCode::PolarNrz, 0.5));
    const auto x = Samples(2, {{1, c1}, {-2, c2}});
    const IsiCase isi(code, x);
    EXPECT_DOUBLE_EQ(isi.Summary().PeakDistortion, std::fabs(c1) + std::fabs(c2));
    const auto d = isi.Distribution();
    const Atoms four{{c1 + c2, c1 - c2, -c1 + c2, -c1 - c2}, {0.25, 0.25, 0.25, 0.25}};
    for (const int level : {-1, +1}) ExpectAtoms(d, level, four, 2);

    // At 9 points over ±0.2 the atoms ±0.08 and ±0.18 sit well inside the bins of
    // ±0.1 and ±0.2 (bins 0.05 wide).
    const model::IsiDensity w = model::BinIsiDensity(d, 9, 0.2);
    for (std::size_t j = 0; j < 9; ++j) {
        SCOPED_TRACE(w.Abscissa[j]);
        const bool holds = j == 0 || j == 2 || j == 6 || j == 8;
        EXPECT_NEAR(w.Density[j] * w.BinWidth, holds ? 0.25 : 0.0, 1e-14);
    }
    EXPECT_NEAR(w.MassOutside, 0, 1e-15);
}

TEST(IsiTest, AmiWithOneEchoAtHalf) {
    const double c = 0.2;
    const IsiCode code(model::MakeSymbolChain(LineCode::Ami, 0.5));
    const IsiCase isi(code, Samples(1, {{1, c}}));
    const auto d = isi.Distribution();
    // A decided +1 had a −1 or nothing before it.
    ExpectAtoms(d, +1, {{0, -c}, {0.5, 0.5}}, 1);
    ExpectAtoms(d, -1, {{0, c}, {0.5, 0.5}}, 1);
    ExpectAtoms(d, 0, {{-c, 0, c}, {0.25, 0.5, 0.25}}, 1);
    // The mixture: ½ at 0, ¼ at ±c; one spike each (c is a whole number of grid steps).
    const model::IsiDensity w = model::BinIsiDensity(d, 11, c);
    EXPECT_NEAR(w.Density[0] * w.BinWidth, 0.25, 1e-15);
    EXPECT_NEAR(w.Density[5] * w.BinWidth, 0.5, 1e-15);
    EXPECT_NEAR(w.Density[10] * w.BinWidth, 0.25, 1e-15);
    for (const auto& grid : d.Levels) {
        int spikes = 0;
        for (const double m : grid.Mass) spikes += m > 0;
        EXPECT_EQ(spikes, grid.Level == 0 ? 3 : 2) << grid.Level;
    }
}

// AMI at p = ½ with echoes c (of a_{k−1}) and d (of a_{k+1}), worked by hand from
// the rule. Given a_k = 0 the marks around it alternate, so + 0 + and − 0 − never
// occur:
//   a_{k−1} = +  (¼): a_{k+1} = − or 0       → c − d, c      (⅛ each)
//   a_{k−1} = −  (¼): a_{k+1} = + or 0       → −c + d, −c    (⅛ each)
//   a_{k−1} = 0  (½): a_{k+1} = +, − (¼ each) or 0 (½)  → ±d (⅛ each), 0 (¼)
// Independent symbols of the same levels (¼, ½, ¼) would put 1/16 at each of ±(c + d)
// and 1/16 (not ⅛) at ±(c − d). Given a_k = +1 both neighbours are −1 or 0:
// four masses ¼ at −c − d, −c, −d, 0, where independent symbols give nine.
TEST(IsiTest, AmiHonoursThePolarityOfTheMarksAroundTheDecidedSymbol) {
    const double c = 0.3, d = 0.1;
    const IsiCode code(model::MakeSymbolChain(LineCode::Ami, 0.5));
    const IsiCase isi(code, Samples(1, {{1, c}, {-1, d}}));
    const auto law = isi.Distribution();
    ExpectAtoms(law, 0,
                {{c - d, c, -c + d, -c, d, -d, 0, c + d, -c - d},
                 {0.125, 0.125, 0.125, 0.125, 0.125, 0.125, 0.25, 0, 0}},
                1);
    ExpectAtoms(law, +1, {{-c - d, -c, -d, 0}, {0.25, 0.25, 0.25, 0.25}}, 1);
    const auto& summary = isi.Summary();
    EXPECT_DOUBLE_EQ(summary.Levels[1].Max.Isi, c);  // not c + d
    EXPECT_EQ(summary.Levels[1].Max.Symbols, (std::vector<int>{+1, 0, 0}));
}

// Adjacent echoes: AMI never sends two marks of one sign in a row, so the mixture
// has nothing at ±(c + d); and with c + d beyond h0/2 the code's memory is what keeps
// the eye open. The pairs (a_{k−2}, a_{k−1}) at p = ½: (±, ∓), (±, 0), (0, ±) ⅛ each,
// (0, 0) ¼, (±, ±) never.
TEST(IsiTest, AmiMemoryKeepsAnEyeOpenThatIndependentSymbolsWouldClose) {
    const double c = 0.3, d = 0.25;
    const IsiCode code(model::MakeSymbolChain(LineCode::Ami, 0.5));
    const IsiCase isi(code, Samples(2, {{1, c}, {2, d}}));
    const model::IsiDensity w = model::BinIsiDensity(isi.Distribution(), 121, 0.6);  // bins 0.01 wide
    const auto massAt = [&](double x) {
        return w.Density[static_cast<std::size_t>(std::lround((x + 0.6) / 0.01))] * w.BinWidth;
    };
    EXPECT_NEAR(massAt(c + d), 0, 1e-15);
    EXPECT_NEAR(massAt(-c - d), 0, 1e-15);
    for (const double x : {c - d, d - c, c, -c, d, -d}) EXPECT_NEAR(massAt(x), 0.125, 1e-14) << x;
    EXPECT_NEAR(massAt(0), 0.25, 1e-14);
    // Worst cases: I ≥ −c given +1 (a_{k−1} = −1 forces a_{k−2} ≥ 0), I ≤ c given 0.
    EXPECT_NEAR(isi.Summary().EyeOpening, 0.5 - c, 1e-15);
    const auto pe = isi.ErrorProbability(0);
    EXPECT_EQ(pe.Log10, MinusInfinity);
    EXPECT_EQ(pe.Probability, 0.0);
}

TEST(IsiTest, LawHasUnitMassTheExactMeanAndTheDeviationWithinTheGridsSpread) {
    struct Row {
        const char* name;
        model::SymbolChain chain;
    };
    const Row rows[] = {{"AMI p=0.3", model::MakeSymbolChain(LineCode::Ami, 0.3)},
                        {"NRZ p=0.3", model::MakeSymbolChain(LineCode::PolarNrz, 0.3)},
                        {"skewed ternary", SkewedTernaryChain()},
                        {"sparse", SparseChain()}};
    const int span = 20;
    std::vector<double> x(2 * span + 1, 0.0);
    for (int n = 1; n <= span; ++n) {
        x[static_cast<std::size_t>(span + n)] = 0.31 * std::pow(-0.62, n - 1) + 0.004 * std::sin(n);
        x[static_cast<std::size_t>(span - n)] = 0.12 * std::pow(-0.5, n - 1);
    }
    x[static_cast<std::size_t>(span)] = H0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const IsiCode code(row.chain);
        const IsiCase isi(code, x);
        const auto& summary = isi.Summary();
        const auto d = isi.Distribution();
        double mass = 0, mean = 0, square = 0;
        for (const auto& grid : d.Levels)
            for (std::size_t b = 0; b < grid.Mass.size(); ++b) {
                const double m = grid.Probability * grid.Mass[b];
                const double position = grid.Origin + static_cast<double>(b) * d.Step;
                mass += m;
                mean += m * position;
                square += m * position * position;
            }
        EXPECT_NEAR(mass, 1, 1e-13);
        EXPECT_NEAR(mean, summary.Mean, 1e-13);
        const double variance = square - mean * mean;
        const double sigma2 = summary.Deviation * summary.Deviation;
        // Splitting each step between two points adds θ(1 − θ)·Step² ≤ Step²/4 a step.
        EXPECT_GE(variance, sigma2 - 1e-13);
        EXPECT_LE(variance, sigma2 + 2 * span * d.Step * d.Step / 4 + 1e-13);
        const model::IsiDensity w = model::BinIsiDensity(d, 49, model::IsiDensityHalfRange(0, summary));
        double held = 0;
        for (const double v : w.Density) held += v * w.BinWidth;
        EXPECT_NEAR(held + w.MassOutside, 1, 1e-13);
        EXPECT_LT(w.MassOutside, 1e-6);
    }
}

// --- extremes, mean and deviation against every window --------------------------------

struct CodeRow {
    std::string Name;
    model::SymbolChain Chain;
    std::vector<Sequence> (*Windows)(const model::SymbolChain&, double p, int span);
    double P = 0;
    bool Ternary = true;
};

std::vector<Sequence> ByAmiRule(const model::SymbolChain&, double p, int span) { return AmiWindows(p, span); }
std::vector<Sequence> ByNrzRule(const model::SymbolChain&, double p, int span) { return NrzWindows(p, span); }
std::vector<Sequence> ByPaths(const model::SymbolChain& chain, double, int span) {
    return ChainWindows(chain, span);
}

std::vector<CodeRow> Codes() {
    return {{"AMI p=0.5", model::MakeSymbolChain(LineCode::Ami, 0.5), ByAmiRule, 0.5, true},
            {"AMI p=0.2", model::MakeSymbolChain(LineCode::Ami, 0.2), ByAmiRule, 0.2, true},
            {"NRZ p=0.3", model::MakeSymbolChain(LineCode::PolarNrz, 0.3), ByNrzRule, 0.3, false},
            {"skewed ternary", SkewedTernaryChain(), ByPaths, 0, true},
            {"sparse", SparseChain(), ByPaths, 0, true}};
}

std::vector<double> RandomSamples(std::mt19937_64& random, int span, double scale) {
    std::uniform_real_distribution<double> echo(-scale, scale);
    std::vector<double> x(static_cast<std::size_t>(2 * span + 1));
    for (double& v : x) v = echo(random);
    x[static_cast<std::size_t>(span)] = H0;
    if (span >= 2) x[static_cast<std::size_t>(span + 2)] = 0;  // a zero echo: its symbol is free
    return x;
}

TEST(IsiTest, ExtremesMeanAndDeviationMatchEveryWindowTheEncoderSends) {
    std::mt19937_64 random(20261213);
    for (const CodeRow& row : Codes())
        for (int span = 1; span <= 4; ++span)
            for (int trial = 0; trial < 3; ++trial) {
                SCOPED_TRACE(row.Name + ", S=" + std::to_string(span) + ", trial " + std::to_string(trial));
                const auto x = RandomSamples(random, span, 0.3);
                const auto windows = row.Windows(row.Chain, row.P, span);
                const IsiCode code(row.Chain);
                const IsiCase isi(code, x);
                const auto& summary = isi.Summary();
                double weightSum = 0;
                for (const double v : x) weightSum += std::fabs(v);
                const double tolerance = 1e-14 * weightSum;

                double mean = 0, square = 0;
                std::map<int, double> lowest, highest, levelProbability;
                for (const Sequence& s : windows) {
                    const double value = IsiOf(s, x);
                    mean += s.Probability * value;
                    square += s.Probability * value * value;
                    const int level = DecidedOf(s);
                    levelProbability[level] += s.Probability;
                    if (!lowest.count(level) || value < lowest[level]) lowest[level] = value;
                    if (!highest.count(level) || value > highest[level]) highest[level] = value;
                }
                EXPECT_NEAR(summary.Mean, mean, 1e-13);
                EXPECT_NEAR(summary.Deviation, std::sqrt(square - mean * mean), 1e-12);

                double peak = 0, eye = std::numeric_limits<double>::infinity();
                ASSERT_EQ(summary.Levels.size(), lowest.size());
                for (const model::IsiLevel& level : summary.Levels) {
                    SCOPED_TRACE("level " + std::to_string(level.Level));
                    EXPECT_NEAR(level.Probability, levelProbability[level.Level], 1e-14);
                    EXPECT_NEAR(level.Min.Isi, lowest[level.Level], tolerance);
                    EXPECT_NEAR(level.Max.Isi, highest[level.Level], tolerance);
                    peak = std::max({peak, std::fabs(lowest[level.Level]), std::fabs(highest[level.Level])});
                    for (const model::IsiExtreme* extreme : {&level.Min, &level.Max}) {
                        // A window the encoder sends, decided as the level, summing to the extreme;
                        // its probability that of every window reaching the extreme.
                        double reaching = 0;
                        bool sent = false;
                        for (const Sequence& s : windows) {
                            if (DecidedOf(s) != level.Level) continue;
                            if (std::fabs(IsiOf(s, x) - extreme->Isi) <= tolerance) reaching += s.Probability;
                            sent = sent || s.Symbols == extreme->Symbols;
                        }
                        EXPECT_TRUE(sent);
                        EXPECT_EQ(extreme->Symbols[static_cast<std::size_t>(span)], level.Level);
                        double sum = 0;
                        for (int i = 0; i <= 2 * span; ++i)
                            if (i != span)
                                sum += extreme->Symbols[static_cast<std::size_t>(i)] *
                                       x[static_cast<std::size_t>(2 * span - i)];
                        EXPECT_EQ(sum, extreme->Isi);
                        EXPECT_NEAR(extreme->Log10Probability,
                                    std::log10(reaching / levelProbability[level.Level]), 1e-12);
                    }
                    const double h0 = x[static_cast<std::size_t>(span)];
                    if (row.Ternary) {
                        if (level.Level > -1) eye = std::min(eye, h0 / 2 + lowest[level.Level]);
                        if (level.Level < 1) eye = std::min(eye, h0 / 2 - highest[level.Level]);
                    } else {
                        eye = std::min(
                            eye, level.Level > 0 ? h0 + lowest[level.Level] : h0 - highest[level.Level]);
                    }
                }
                EXPECT_NEAR(summary.PeakDistortion, peak, tolerance);
                EXPECT_NEAR(summary.EyeOpening, eye, 2 * tolerance);
            }
}

// --- error probabilities ------------------------------------------------------------

TEST(IsiTest, WithoutIsiTheErrorProbabilityIsTheClosedForm) {
    const auto skewed = SkewedTernaryChain();
    const auto skewedLaw = model::SymbolLevelProbabilities(skewed);
    struct Row {
        const char* name;
        model::SymbolChain chain;
        double zeroWeight;  // P_e = zeroWeight·Q(h0/(2σ)) + … as below
        double markWeight;
        bool ternary;
    };
    const Row rows[] = {
        {"AMI p=0.5", model::MakeSymbolChain(LineCode::Ami, 0.5), 2 * 0.5, 0.5, true},  // (2 − p)·Q
        {"AMI p=0.3", model::MakeSymbolChain(LineCode::Ami, 0.3), 2 * 0.7, 0.3, true},
        {"skewed ternary", skewed, 2 * skewedLaw.Zero, skewedLaw.Plus + skewedLaw.Minus, true},
        {"NRZ p=0.3", model::MakeSymbolChain(LineCode::PolarNrz, 0.3), 0, 1, false},  // Q(h0/σ)
    };
    for (const Row& row : rows) {
        const IsiCode code(row.chain);
        const IsiCase isi(code, Samples(20, {}));
        EXPECT_EQ(isi.Summary().PeakDistortion, 0.0);
        EXPECT_EQ(isi.Summary().Deviation, 0.0);
        for (const double z : {0.7, 3.0, 30.0, 1e5}) {
            SCOPED_TRACE(std::string(row.name) + ", h0/(2σ) = " + std::to_string(z));
            const double sigma = H0 / (2 * z);
            const double q = model::Log10GaussianTail(row.ternary ? z : 2 * z);
            const double expected = std::log10(row.zeroWeight + row.markWeight) + q;
            const auto pe = isi.ErrorProbability(sigma);
            EXPECT_NEAR(pe.Log10, expected, 1e-14 * std::fabs(expected) + 1e-14);
            EXPECT_EQ(pe.Log10Lower, pe.Log10);
            for (const auto& part : pe.Parts) EXPECT_EQ(part.Method, model::IsiErrorMethod::Exact);
        }
        const auto alone = isi.ErrorProbability(0);
        EXPECT_EQ(alone.Log10, MinusInfinity);
        EXPECT_EQ(alone.Probability, 0.0);
        // The density is one spike at 0, over ±h0/10.
        const double halfRange = model::IsiDensityHalfRange(0, isi.Summary());
        EXPECT_EQ(halfRange, H0 / 10);
        const model::IsiDensity w = model::BinIsiDensity(isi.Distribution(), 49, halfRange);
        for (std::size_t j = 0; j < 49; ++j)
            EXPECT_NEAR(w.Density[j] * w.BinWidth, j == 24 ? 1.0 : 0.0, 1e-15) << j;
    }
}

TEST(IsiTest, ErrorProbabilityMatchesEveryWindowAtEveryDepth) {
    std::mt19937_64 random(77);
    for (const CodeRow& row : Codes())
        for (int trial = 0; trial < 2; ++trial) {
            const int span = 3;
            const auto x = RandomSamples(random, span, trial == 0 ? 0.07 : 0.12);
            const auto windows = row.Windows(row.Chain, row.P, span);
            const IsiCode code(row.Chain);
            const IsiCase isi(code, x);
            const double eye = isi.Summary().EyeOpening;
            ASSERT_GT(eye, 0) << row.Name;  // closed eyes are the next test's
            // From a noise wider than the eye to a margin of a thousand deviations.
            for (const double depth : {0.5, 2.0, 6.0, 40.0, 1000.0}) {
                const double sigma = std::fabs(eye) / depth;
                SCOPED_TRACE(row.Name + ", trial " + std::to_string(trial) +
                             ", eye/σ = " + std::to_string(eye / sigma));
                const double exact = EnumeratedLog10ErrorProbability(windows, x, row.Ternary, sigma);
                const auto pe = isi.ErrorProbability(sigma);
                EXPECT_NEAR(pe.Log10, exact, 5e-9 * std::max(1.0, std::fabs(exact)));
                EXPECT_LE(pe.Log10Lower, exact + 1e-12 * std::fabs(exact));
                EXPECT_GE(pe.Log10Upper, exact - 1e-12 * std::fabs(exact));
                for (const auto& part : pe.Parts) {
                    EXPECT_LE(part.Log10WorstCase, part.Log10 + 1e-12 * std::fabs(part.Log10));
                    EXPECT_EQ(part.Method, model::IsiErrorMethod::Contour);
                }
            }
        }
}

TEST(IsiTest, ClosedEyesWithAndWithoutNoiseMatchEveryWindow) {
    std::mt19937_64 random(4242);
    for (const CodeRow& row : Codes()) {
        const int span = 3;
        auto x = RandomSamples(random, span, 0.3);
        x[static_cast<std::size_t>(span + 1)] = row.Ternary ? 0.45 : 0.8;  // one strong echo closes the eye
        const auto windows = row.Windows(row.Chain, row.P, span);
        const IsiCode code(row.Chain);
        const IsiCase isi(code, x);
        ASSERT_LT(isi.Summary().EyeOpening, 0) << row.Name;
        for (const double sigma : {0.0, 1e-4, 0.05}) {
            for (const int maxNodes : {2048, 16}) {  // 16 sends every part with ISI to the grid
                SCOPED_TRACE(row.Name + ", σ = " + std::to_string(sigma) + ", nodes " +
                             std::to_string(maxNodes));
                model::IsiErrorOptions options;
                options.MaxNodes = maxNodes;
                options.GridBins = 4096;
                const double exact = EnumeratedLog10ErrorProbability(windows, x, row.Ternary, sigma);
                const auto pe = isi.ErrorProbability(sigma, options);
                EXPECT_LE(pe.Log10Lower, exact + 1e-12);
                EXPECT_GE(pe.Log10Upper, exact - 1e-12);
                bool onGrid = false;
                for (const auto& part : pe.Parts)
                    onGrid = onGrid || part.Method == model::IsiErrorMethod::Grid;
                if (sigma == 0 || !onGrid) {
                    // No atom lies within the grid's rounding of a threshold, so without noise
                    // the grid's value is the exact one; the contour's is anyway.
                    EXPECT_NEAR(pe.Log10, exact, 1e-9);
                } else {
                    // Each path keeps its mean on the grid: the value is off by the split's
                    // second order only.
                    EXPECT_NEAR(pe.Log10, exact, 1e-3);
                }
            }
        }
    }
}

// A sample exactly on a threshold is an error: AMI at p = ½ with x_1 = h0/2 puts a
// decided ±1 after a mark of the other sign, and a decided 0 after any mark, exactly
// on h0/2 or −h0/2: P_e = ¼·½ + ½·(¼ + ¼) + ¼·½ = ½, and the eye opening is 0.
TEST(IsiTest, ASampleOnTheThresholdIsAnError) {
    const IsiCode code(model::MakeSymbolChain(LineCode::Ami, 0.5));
    const IsiCase isi(code, Samples(1, {{1, H0 / 2}}));
    EXPECT_EQ(isi.Summary().EyeOpening, 0.0);
    const auto pe = isi.ErrorProbability(0);
    EXPECT_NEAR(pe.Probability, 0.5, 1e-15);
    for (const auto& part : pe.Parts) {
        EXPECT_EQ(part.Method, model::IsiErrorMethod::Exact);
        EXPECT_NEAR(part.Log10, std::log10(part.Level == 0 ? 0.25 : 0.5), 1e-15);
    }
}

// h0/(2σ) = 10^5: every probability is far below the smallest double, and log10 P_e
// is −z²/(2 ln 10) to leading order in the worst margin, between the worst sequences'
// own term and Q(z) itself; for a short window every window's term agrees.
TEST(IsiTest, DeepTailStaysFiniteAndFollowsTheWorstMargin) {
    const IsiCode code(model::MakeSymbolChain(LineCode::Ami, 0.5));
    const double sigma = H0 / 2e5;
    {
        const int span = 20;
        std::vector<double> x(2 * span + 1, 0.0);
        for (int n = 1; n <= span; ++n) {
            x[static_cast<std::size_t>(span + n)] = 0.04 * std::pow(-0.7, n - 1) / n;
            x[static_cast<std::size_t>(span - n)] = 0.02 * std::pow(0.6, n - 1);
        }
        x[static_cast<std::size_t>(span)] = H0;
        const IsiCase isi(code, x);
        const auto pe = isi.ErrorProbability(sigma);
        const double z = isi.Summary().EyeOpening / sigma;
        ASSERT_TRUE(std::isfinite(pe.Log10));
        EXPECT_EQ(pe.Probability, 0.0);
        const double leading = -z * z / (2 * std::numbers::ln10);
        // The next terms, ln(z·√(2π)) and ln P(worst sequences), are 1e-8 of the first.
        EXPECT_NEAR(pe.Log10 / leading, 1, 1e-7);
        EXPECT_LE(pe.Log10, model::Log10GaussianTail(z) + std::log10(2.0));
        for (const auto& part : pe.Parts) {
            EXPECT_EQ(part.Method, model::IsiErrorMethod::Contour);
            EXPECT_GE(part.Log10, part.Log10WorstCase);
        }
    }
    {
        const int span = 3;
        const std::vector<double> x{0.03, -0.05, 0.11, H0, 0.2, -0.07, 0.01};
        const IsiCase isi(code, x);
        const double exact = EnumeratedLog10ErrorProbability(AmiWindows(0.5, span), x, true, sigma);
        EXPECT_NEAR(isi.ErrorProbability(sigma).Log10 / exact, 1, 1e-12);
    }
}

// The decision device simulated: bits through the encoder, echoes, seeded Gaussian
// noise, the thresholds; 10^6 symbols.
double SimulatedErrorRate(bool ami, double p, const std::vector<double>& x, double sigma, unsigned seed) {
    const int span = static_cast<int>(x.size() / 2);
    const double h0 = x[static_cast<std::size_t>(span)];
    std::mt19937_64 random(seed);
    std::bernoulli_distribution bit(p);
    std::normal_distribution<double> noise(0, sigma);
    const int count = 1000000;
    std::vector<int> a(static_cast<std::size_t>(count + 2 * span));
    int last = 1;
    for (int& symbol : a) {
        const bool one = bit(random);
        if (ami) {
            if (one) last = -last;
            symbol = one ? last : 0;
        } else {
            symbol = one ? 1 : -1;
        }
    }
    long errors = 0;
    for (int k = span; k < count + span; ++k) {
        double sample = a[static_cast<std::size_t>(k)] * h0 + noise(random);
        for (int n = -span; n <= span; ++n)
            if (n != 0) sample += a[static_cast<std::size_t>(k - n)] * x[static_cast<std::size_t>(span + n)];
        int decided;
        if (ami)
            decided = sample > h0 / 2 ? 1 : (sample < -h0 / 2 ? -1 : 0);
        else
            decided = sample > 0 ? 1 : -1;
        errors += decided != a[static_cast<std::size_t>(k)];
    }
    return static_cast<double>(errors) / count;
}

TEST(IsiTest, ErrorProbabilityMatchesASimulatedDecisionDevice) {
    struct Row {
        const char* name;
        bool ami;
        double p;
        std::vector<double> x;
        double sigma;
    };
    const Row rows[] = {
        {"AMI p=0.5", true, 0.5, {0.05, -0.08, H0, 0.22, -0.06}, 0.085},
        {"AMI p=0.35", true, 0.35, {0.0, 0.1, H0, 0.18, 0.07}, 0.09},
        {"NRZ p=0.4", false, 0.4, {-0.04, 0.12, H0, 0.3, -0.1}, 0.22},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const IsiCode code(model::MakeSymbolChain(row.ami ? LineCode::Ami : LineCode::PolarNrz, row.p));
        const auto pe = IsiCase(code, row.x).ErrorProbability(row.sigma);
        ASSERT_GT(pe.Probability, 1e-4);
        const double simulated = SimulatedErrorRate(row.ami, row.p, row.x, row.sigma, 99);
        const double spread = std::sqrt(pe.Probability * (1 - pe.Probability) / 1e6);
        EXPECT_NEAR(simulated, pe.Probability, 4.5 * spread);
    }
}

// A pulse of a tenth of a millivolt is the same case as one of a volt: no tolerance
// hides an absolute size.
TEST(IsiTest, TheScaleOfTheVoltsChangesNothing) {
    const IsiCode code(model::MakeSymbolChain(LineCode::Ami, 0.4));
    const std::vector<double> x{0.02, -0.07, 0.12, H0, 0.31, -0.09, 0.03};
    const double scale = 1e-4;
    std::vector<double> scaled(x);
    for (double& v : scaled) v *= scale;
    const IsiCase large(code, x), small(code, scaled);
    EXPECT_NEAR(small.Summary().EyeOpening, scale * large.Summary().EyeOpening, 1e-15 * scale);
    EXPECT_NEAR(small.Summary().Deviation, scale * large.Summary().Deviation, 1e-15 * scale);
    for (const double sigma : {0.0, 0.02, 0.15, 1e-3}) {
        SCOPED_TRACE(sigma);
        const auto a = large.ErrorProbability(sigma);
        const auto b = small.ErrorProbability(sigma * scale);
        EXPECT_NEAR(a.Log10, b.Log10, 1e-9 * std::max(1.0, std::fabs(a.Log10)));
    }
    // The fine grids: the same masses at scaled places.
    const auto da = large.Distribution(), db = small.Distribution();
    EXPECT_NEAR(db.Step, scale * da.Step, 1e-15 * db.Step);
    for (std::size_t l = 0; l < da.Levels.size(); ++l) {
        EXPECT_NEAR(db.Levels[l].Origin, scale * da.Levels[l].Origin, 1e-15 * scale);
        ASSERT_EQ(da.Levels[l].Mass.size(), db.Levels[l].Mass.size());
        for (std::size_t b = 0; b < da.Levels[l].Mass.size(); ++b)
            EXPECT_NEAR(da.Levels[l].Mass[b], db.Levels[l].Mass[b], 1e-12) << l << " " << b;
    }
}

TEST(IsiTest, RefusesWhatIsNotACase) {
    const IsiCode code(model::MakeSymbolChain(LineCode::Ami, 0.5));
    const std::vector<double> even{0.1, 1.0, 0.1, 0.0};
    const std::vector<double> tooLong(2 * model::MaxIsiSpan + 3, 0.0);
    const std::vector<double> noPulse{0.1, 0.0, 0.1};
    const std::vector<double> notANumber{0.1, 1.0, std::nan("")};
    const std::vector<double> lone{1.0};
    for (const auto* x : {&even, &tooLong, &noPulse, &notANumber, &lone})
        EXPECT_THROW(IsiCase(code, *x), std::invalid_argument);
    const IsiCase isi(code, Samples(1, {{1, 0.1}}));
    EXPECT_THROW(isi.ErrorProbability(-1), std::invalid_argument);
    EXPECT_THROW(isi.ErrorProbability(std::nan("")), std::invalid_argument);
    model::IsiErrorOptions bad;
    bad.RelativeTolerance = 0;
    EXPECT_THROW(isi.ErrorProbability(0.1, bad), std::invalid_argument);
    EXPECT_THROW(isi.Distribution(3), std::invalid_argument);
    EXPECT_THROW(model::BinIsiDensity(isi.Distribution(), 4, 1.0), std::invalid_argument);
    EXPECT_THROW(model::BinIsiDensity(isi.Distribution(), 5, 0.0), std::invalid_argument);

    model::SymbolChain broken = model::MakeSymbolChain(LineCode::Ami, 0.5);
    broken.Transition[0] = 0.5;  // a row no longer sums to 1
    EXPECT_THROW(IsiCode{broken}, std::invalid_argument);
    model::SymbolChain oneLevel = MadeChain({1, 1}, {0.5, 0.5, 0.5, 0.5});
    EXPECT_THROW(IsiCode{oneLevel}, std::invalid_argument);
}

}  // namespace
