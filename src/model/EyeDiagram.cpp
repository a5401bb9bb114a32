#include "model/EyeDiagram.h"

#include <random>
#include <stdexcept>

#include "model/IsiDetail.h"

namespace model {

namespace {

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// A sequence of 2S + 1 symbols of the chain from its stationary law: the symbol of
// each state entered. Uniform variates from the top 53 bits of the generator, which
// the standard fixes, so the sequences are the same everywhere.
std::vector<int> RandomSequence(const IsiCode& code, int length, std::mt19937_64& random) {
    const auto uniform = [&random] { return static_cast<double>(random() >> 11) * 0x1p-53; };
    std::vector<int> symbols;
    symbols.reserve(Index(length));
    std::size_t state = 0;
    double u = uniform();
    for (std::size_t s = 0; s < code.States(); ++s) {
        state = s;
        if (u < code.Stationary(s)) break;
        u -= code.Stationary(s);
    }
    // A last state of weight 0 by rounding: the last one that can be.
    while (code.Stationary(state) == 0 && state > 0) --state;
    symbols.push_back(code.Level(state));
    while (static_cast<int>(symbols.size()) < length) {
        const auto moves = code.TransitionsFrom(state);
        u = uniform();
        std::size_t next = static_cast<std::size_t>(moves.back().To);
        for (const IsiCode::Transition& move : moves) {
            if (u < move.Probability) {
                next = static_cast<std::size_t>(move.To);
                break;
            }
            u -= move.Probability;
        }
        state = next;
        symbols.push_back(code.Level(state));
    }
    return symbols;
}

}  // namespace

EyeDiagram MakeEyeDiagram(const DecisionPulse& pulse, const IsiCase& isi, int pointsPerTrace, int traces,
                          std::uint64_t seed) {
    if (pointsPerTrace < 3 || pointsPerTrace > MaxEyePoints || pointsPerTrace % 2 == 0)
        throw std::invalid_argument("MakeEyeDiagram: the points per trace must be odd, 3 ... 999");
    if (traces < 2 || traces > MaxEyeTraces || traces % 2 != 0)
        throw std::invalid_argument("MakeEyeDiagram: the traces must be even, 2 ... 100000");
    const IsiSummary& summary = isi.Summary();
    const int span = summary.Span;
    if (summary.H0 != pulse.H0())
        throw std::invalid_argument("MakeEyeDiagram: the interference is not the pulse's");
    const IsiCode& code = *isi.Internals().Code;

    const int p = pointsPerTrace;
    const int length = 2 * span + 1;
    const double period = pulse.Link().SymbolInterval();
    const int middle = (p - 1) / 2;  // slot of τ = 0
    EyeDiagram eye;
    for (int i = 0; i < p; ++i) eye.Offsets.push_back(static_cast<double>(i - middle) * period / (p - 1));

    // x(t_s + τ_i + nT) at slot (i − 1) + (n + S)·(p − 1) of one grid of step T/(p − 1).
    const std::vector<double> grid =
        pulse.Grid(pulse.SamplingTime() - period / 2 - span * period, p - 1, length * (p - 1) + 1);
    const std::vector<double> atDecision = pulse.IsiSamples(span);

    const auto trace = [&](const std::vector<int>& symbols, int level, int extreme, bool worst) {
        EyeTrace t;
        t.Symbols = symbols;
        t.WorstCase = worst;
        t.Level = level;
        t.Extreme = extreme;
        t.Values.resize(Index(p));
        for (int i = 0; i < p; ++i) {
            // Position j holds a_{k−S+j}, weighed by x_{S−j}; the decided symbol's own
            // term last, as the interference's extremes are summed without it.
            double interference = 0;
            for (int j = 0; j < length; ++j) {
                if (j == span) continue;
                const int n = span - j;
                const double x =
                    i == middle ? atDecision[Index(n + span)] : grid[Index(i + (n + span) * (p - 1))];
                interference += x * symbols[Index(j)];
            }
            const double own = i == middle ? summary.H0 : grid[Index(i + span * (p - 1))];
            t.Values[Index(i)] = symbols[Index(span)] * own + interference;
        }
        return t;
    };

    const int half = traces / 2;
    std::vector<EyeTrace> first;
    const auto add = [&](EyeTrace t) {
        if (static_cast<int>(first.size()) < half) first.push_back(std::move(t));
    };
    for (const IsiLevel& level : summary.Levels)
        if (code.LowerThreshold(level.Level) != -isi_detail::Infinity)
            add(trace(level.Min.Symbols, level.Level, -1, true));
    const IsiLevel& highest = summary.Levels.back();
    add(trace(highest.Max.Symbols, highest.Level, +1, true));
    std::mt19937_64 random(seed);
    while (static_cast<int>(first.size()) < half) {
        const std::vector<int> symbols = RandomSequence(code, length, random);
        add(trace(symbols, symbols[Index(span)], 0, false));
    }

    eye.Traces = first;
    for (const EyeTrace& t : first) {
        EyeTrace negated = t;
        for (int& a : negated.Symbols) a = -a;
        for (double& v : negated.Values) v = -v;
        negated.Level = -t.Level;
        negated.Extreme = -t.Extreme;
        eye.Traces.push_back(std::move(negated));
    }
    return eye;
}

}  // namespace model
