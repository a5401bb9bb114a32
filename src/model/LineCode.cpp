#include "model/LineCode.h"

#include <Eigen/Dense>
#include <stdexcept>
#include <string>

namespace model {

namespace {

// Polar NRZ: state 0 emits +1 (a one), state 1 emits −1 (a zero); the symbols are
// independent, so every row is the same.
SymbolChain PolarNrzChain(double p) {
    SymbolChain chain;
    chain.States = 2;
    chain.Level = {+1, -1};
    chain.Transition = {p, 1 - p, p, 1 - p};
    return chain;
}

// AMI: the state is the symbol just sent and the polarity of the last mark.
//   0: mark +1   1: mark −1   2: zero, last mark +1   3: zero, last mark −1
// A one is sent with the polarity opposite to the last mark's.
SymbolChain AmiChain(double p) {
    SymbolChain chain;
    chain.States = 4;
    chain.Level = {+1, -1, 0, 0};
    const double q = 1 - p;
    chain.Transition = {
        0, p, q, 0,  // after a +1 mark: a −1 mark or a zero remembering +1
        p, 0, 0, q,  // after a −1 mark
        0, p, q, 0,  // after a zero, last mark +1
        p, 0, 0, q,  // after a zero, last mark −1
    };
    return chain;
}

}  // namespace

std::vector<double> StationaryLaw(std::size_t states, const std::vector<double>& transition) {
    const auto n = static_cast<Eigen::Index>(states);
    const Eigen::Map<const Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>> p(
        transition.data(), n, n);
    // (Pᵀ − I)·π = 0 with the last equation replaced by Σπ = 1: regular for an
    // irreducible chain.
    Eigen::MatrixXd system = p.transpose() - Eigen::MatrixXd::Identity(n, n);
    system.row(n - 1).setOnes();
    Eigen::VectorXd right = Eigen::VectorXd::Zero(n);
    right(n - 1) = 1;
    const Eigen::VectorXd law = system.partialPivLu().solve(right);
    return std::vector<double>(law.data(), law.data() + n);
}

SymbolChain MakeSymbolChain(LineCode code, double markProbability) {
    if (!(markProbability > 0 && markProbability < 1))
        throw std::invalid_argument("MakeSymbolChain: the mark probability must lie in (0, 1)");
    SymbolChain chain;
    switch (code) {
        case LineCode::PolarNrz:
            chain = PolarNrzChain(markProbability);
            break;
        case LineCode::Ami:
            chain = AmiChain(markProbability);
            break;
        default:
            throw std::invalid_argument("MakeSymbolChain: line code " +
                                        std::to_string(static_cast<int>(code)) + " is not modelled");
    }
    chain.Stationary = StationaryLaw(chain.States, chain.Transition);
    return chain;
}

LevelProbabilities SymbolLevelProbabilities(const SymbolChain& chain) {
    LevelProbabilities law;
    for (std::size_t i = 0; i < chain.States; ++i) {
        const double weight = chain.Stationary[i];
        if (chain.Level[i] < 0)
            law.Minus += weight;
        else if (chain.Level[i] > 0)
            law.Plus += weight;
        else
            law.Zero += weight;
    }
    return law;
}

double SymbolMean(const SymbolChain& chain) {
    double mean = 0;
    for (std::size_t i = 0; i < chain.States; ++i) mean += chain.Stationary[i] * chain.Level[i];
    return mean;
}

std::vector<double> SymbolCorrelations(const SymbolChain& chain, int maxLag) {
    const std::size_t n = chain.States;
    // w_k = P^k·L, so R_a(k) = Σ_i π_i·L_i·w_k[i].
    std::vector<double> w(chain.Level.begin(), chain.Level.end());
    std::vector<double> next(n);
    std::vector<double> correlations;
    correlations.reserve(static_cast<std::size_t>(maxLag < 0 ? 0 : maxLag + 1));
    for (int k = 0; k <= maxLag; ++k) {
        double r = 0;
        for (std::size_t i = 0; i < n; ++i) r += chain.Stationary[i] * chain.Level[i] * w[i];
        correlations.push_back(r);
        for (std::size_t i = 0; i < n; ++i) {
            double sum = 0;
            for (std::size_t j = 0; j < n; ++j) sum += chain.P(i, j) * w[j];
            next[i] = sum;
        }
        w.swap(next);
    }
    return correlations;
}

}  // namespace model
