/*
 * Turns a Markov chain of symbol levels into the symbol sequence's spectrum. The constructor
 * refuses a malformed or reducible chain, finds the period and splits the levels into a periodic
 * part, whose power becomes lines at r/period, and a centred part, whose covariance follows powers
 * of A = P − P·E. Density and Autocovariance only read what the constructor stored.
 */
#include "model/SymbolSpectrum.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <numeric>
#include <stdexcept>

namespace model {

namespace {

using RowMajorMatrix = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

void Refuse(const char* why) { throw std::invalid_argument(std::string("SymbolSpectrum: ") + why); }

// Row sums and the stationary law may miss 1 by up to 1e-9; NaN is caught by the isfinite tests.
void CheckChain(const SymbolChain& chain) {
    const std::size_t n = chain.States;
    if (n == 0) Refuse("the chain has no state");
    if (chain.Transition.size() != n * n || chain.Level.size() != n || chain.Stationary.size() != n)
        Refuse("the tables of the chain do not match its number of states");
    for (std::size_t i = 0; i < n; ++i) {
        double row = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const double p = chain.P(i, j);
            if (!std::isfinite(p) || p < 0) Refuse("a transition probability is negative or not finite");
            row += p;
        }
        if (std::fabs(row - 1) > 1e-9) Refuse("a row of the transition matrix does not sum to 1");
    }
    double total = 0;
    for (const double weight : chain.Stationary) {
        if (!std::isfinite(weight) || weight < 0) Refuse("the stationary law is negative or not finite");
        total += weight;
    }
    if (std::fabs(total - 1) > 1e-9) Refuse("the stationary law does not sum to 1");
}

// Breadth-first depths from state 0 along the transitions of positive probability
// (forwards, or backwards when `backwards`); −1 for a state not reached.
std::vector<long> Depths(const SymbolChain& chain, bool backwards) {
    // The chain is irreducible exactly when every state is reached from state 0 both forwards and
    // backwards, which the constructor checks.
    const std::size_t n = chain.States;
    std::vector<long> depth(n, -1);
    std::vector<std::size_t> queue{0};
    depth[0] = 0;
    // The queue grows while it is walked; a state is pushed only when its depth is first set, so
    // each enters once.
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::size_t i = queue[head];
        for (std::size_t j = 0; j < n; ++j) {
            const double p = backwards ? chain.P(j, i) : chain.P(i, j);
            if (p > 0 && depth[j] < 0) {
                depth[j] = depth[i] + 1;
                queue.push_back(j);
            }
        }
    }
    return depth;
}

// Re of left·M⁻¹·right for M = I − z·H, H upper Hessenberg (row-major), z on the
// unit circle: elimination with partial pivoting between neighbouring rows, O(n²).
// M is regular there, as H's spectral radius is below 1. The complex numbers are
// pairs of doubles: std::complex's products and quotients guard against infinities
// at every step, which made this loop three times slower.
double ResolventForm(const std::vector<double>& h, std::size_t n, double zRe, double zIm,
                     const std::vector<double>& left, const std::vector<double>& right) {
    // Only the band j ≥ i − 1 is filled, as H is zero below its subdiagonal.
    std::vector<double> mRe(n * n, 0.0);
    std::vector<double> mIm(n * n, 0.0);
    std::vector<double> xRe(right.begin(), right.end());
    std::vector<double> xIm(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = (i == 0 ? 0 : i - 1); j < n; ++j) {
            mRe[i * n + j] = (i == j ? 1.0 : 0.0) - zRe * h[i * n + j];
            mIm[i * n + j] = -zIm * h[i * n + j];
        }
    }
    // One entry under each diagonal element leaves a single row operation per column; swapping
    // rows when the lower entry is larger keeps the factor's modulus at most 1.
    for (std::size_t k = 0; k + 1 < n; ++k) {
        double* upperRe = &mRe[k * n];
        double* upperIm = &mIm[k * n];
        double* lowerRe = &mRe[(k + 1) * n];
        double* lowerIm = &mIm[(k + 1) * n];
        if (lowerRe[k] * lowerRe[k] + lowerIm[k] * lowerIm[k] >
            upperRe[k] * upperRe[k] + upperIm[k] * upperIm[k]) {
            for (std::size_t j = k; j < n; ++j) {
                std::swap(upperRe[j], lowerRe[j]);
                std::swap(upperIm[j], lowerIm[j]);
            }
            std::swap(xRe[k], xRe[k + 1]);
            std::swap(xIm[k], xIm[k + 1]);
        }
        const double pivot = upperRe[k] * upperRe[k] + upperIm[k] * upperIm[k];
        // After the swap the upper entry is the larger, so a zero pivot means both are zero and
        // nothing needs eliminating.
        if (pivot == 0) continue;
        // factor = lower[k] / upper[k]
        const double fRe = (lowerRe[k] * upperRe[k] + lowerIm[k] * upperIm[k]) / pivot;
        const double fIm = (lowerIm[k] * upperRe[k] - lowerRe[k] * upperIm[k]) / pivot;
        for (std::size_t j = k; j < n; ++j) {
            lowerRe[j] -= fRe * upperRe[j] - fIm * upperIm[j];
            lowerIm[j] -= fRe * upperIm[j] + fIm * upperRe[j];
        }
        xRe[k + 1] -= fRe * xRe[k] - fIm * xIm[k];
        xIm[k + 1] -= fRe * xIm[k] + fIm * xRe[k];
    }
    // As left is real, only the real part of each solved x[i] enters the form, summed as the rows
    // are solved.
    double form = 0;
    for (std::size_t i = n; i-- > 0;) {
        double sumRe = xRe[i];
        double sumIm = xIm[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            sumRe -= mRe[i * n + j] * xRe[j] - mIm[i * n + j] * xIm[j];
            sumIm -= mRe[i * n + j] * xIm[j] + mIm[i * n + j] * xRe[j];
        }
        const double dRe = mRe[i * n + i];
        const double dIm = mIm[i * n + i];
        const double d2 = dRe * dRe + dIm * dIm;
        xRe[i] = (sumRe * dRe + sumIm * dIm) / d2;
        xIm[i] = (sumIm * dRe - sumRe * dIm) / d2;
        form += left[i] * xRe[i];
    }
    return form;
}

}  // namespace

SymbolSpectrum::SymbolSpectrum(const SymbolChain& chain) {
    CheckChain(chain);
    const std::size_t n = chain.States;
    states_ = n;
    const std::vector<long> forward = Depths(chain, false);
    const std::vector<long> backward = Depths(chain, true);
    for (std::size_t i = 0; i < n; ++i)
        if (forward[i] < 0 || backward[i] < 0) Refuse("the chain is reducible");

    // The period: the gcd of depth(i) + 1 − depth(j) over the transitions i → j;
    // the cyclic class of a state is its depth modulo the period.
    long period = 0;
    // gcd(0, x) = x. For the chain alternating 0 → 1 → 0 the depths are 0 and 1, the transitions
    // give 0 and 2, and the period is 2; a self-loop contributes 1.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (chain.P(i, j) > 0) period = std::gcd(period, std::labs(forward[i] + 1 - forward[j]));
    period_ = static_cast<std::size_t>(period);

    const auto size = static_cast<Eigen::Index>(n);
    const Eigen::Map<const RowMajorMatrix> p(chain.Transition.data(), size, size);
    const Eigen::Map<const Eigen::VectorXd> pi(chain.Stationary.data(), size);
    Eigen::VectorXd level(size);
    for (Eigen::Index i = 0; i < size; ++i) level(i) = chain.Level[static_cast<std::size_t>(i)];

    // E = lim P^(m·d): from a state of one class, the stationary law of that class,
    // whose mass is 1/d.
    RowMajorMatrix e(size, size);
    // For that alternating chain with π = (½, ½) each state is its own class and e(i, i) = 2·½ =
    // 1, so E is the identity, as P² = I.
    for (Eigen::Index i = 0; i < size; ++i)
        for (Eigen::Index j = 0; j < size; ++j)
            e(i, j) =
                forward[static_cast<std::size_t>(i)] % period == forward[static_cast<std::size_t>(j)] % period
                    ? static_cast<double>(period) * pi(j)
                    : 0.0;
    const Eigen::VectorXd u = pi.cwiseProduct(level);
    const Eigen::VectorXd periodic = e * level;
    const Eigen::VectorXd centred = level - periodic;
    const RowMajorMatrix a = p - p * e;
    // Since centred + periodic = L, the two powers add up to u·L, the mean square level.
    continuousPower_ = u.dot(centred);
    linePower_ = u.dot(periodic);

    // c_r = (1/d)·Σ_s R_p(s)·cos(2πrs/d), R_p(s) = u·P^s·E·L: real, as R_p is even.
    std::vector<double> correlation(period_);
    Eigen::VectorXd shifted = periodic;
    for (std::size_t s = 0; s < period_; ++s) {
        correlation[s] = u.dot(shifted);
        shifted = p * shifted;
    }
    const double threshold = 1e-12 * u.dot(level);
    // With levels (+1, −1) on the alternating chain, R_p(0) = 1 and R_p(1) = −1, so c_0 = 0 and
    // c_1 = 1: one line at ½ of power 1. Lines up to 1e-12 of u·L are dropped.
    for (std::size_t r = 0; r < period_; ++r) {
        double c = 0;
        for (std::size_t s = 0; s < period_; ++s)
            c += correlation[s] * std::cos(2 * std::numbers::pi * double(r * s % period_) / double(period_));
        c /= double(period_);
        if (c > threshold) lines_.push_back({double(r) / double(period_), c});
    }

    decaying_.assign(a.data(), a.data() + a.size());
    weighted_.assign(u.data(), u.data() + size);
    centred_.assign(centred.data(), centred.data() + size);
    // With A = Q·H·Qᵀ and Q orthogonal, u·(I − zA)⁻¹·w equals (Qᵀu)·(I − zH)⁻¹·(Qᵀw), so each
    // Density call solves a Hessenberg system in O(n²). H is copied row-major, as ResolventForm
    // indexes it.
    const Eigen::HessenbergDecomposition<Eigen::MatrixXd> reduction{Eigen::MatrixXd(a)};
    const RowMajorMatrix h = reduction.matrixH();
    const Eigen::MatrixXd q = reduction.matrixQ();
    hessenberg_.assign(h.data(), h.data() + h.size());
    const Eigen::VectorXd weightedBasis = q.transpose() * u;
    const Eigen::VectorXd centredBasis = q.transpose() * centred;
    weightedBasis_.assign(weightedBasis.data(), weightedBasis.data() + size);
    centredBasis_.assign(centredBasis.data(), centredBasis.data() + size);
}

double SymbolSpectrum::Density(double theta) const {
    if (!std::isfinite(theta)) return std::numeric_limits<double>::quiet_NaN();
    // Σ_{k≥0} R_c(k)·z^k = u·(I − zA)⁻¹·w0 with z = exp(−jθ); S_a = 2·Re of it − R_c(0).
    const double angle = -std::remainder(theta, 2 * std::numbers::pi);
    const double form =
        ResolventForm(hessenberg_, states_, std::cos(angle), std::sin(angle), weightedBasis_, centredBasis_);
    // Rounding near a null of S_a can leave the sum slightly negative; the clamp returns 0 there.
    return std::max(0.0, 2 * form - continuousPower_);
}

// Lags are visited in ascending order through a permutation, so v only moves forward while each
// result keeps its lag's position; a repeated lag has gap 0.
std::vector<double> SymbolSpectrum::Autocovariance(std::span<const std::uint64_t> lags) const {
    const auto size = static_cast<Eigen::Index>(states_);
    const Eigen::Map<const RowMajorMatrix> a(decaying_.data(), size, size);
    const Eigen::Map<const Eigen::VectorXd> u(weighted_.data(), size);
    std::vector<std::size_t> order(lags.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return lags[x] < lags[y]; });

    // A^k·w0 walked up through the lags in order: one product per step over short
    // gaps, the binary powers A^(2^i) over long ones.
    std::vector<double> result(lags.size());
    Eigen::VectorXd v = Eigen::Map<const Eigen::VectorXd>(centred_.data(), size);
    std::vector<RowMajorMatrix> powers;
    std::uint64_t at = 0;
    // Longer gaps use cached A^(2^i): for n = 4 a gap of 70 = 64 + 4 + 2 builds A … A^64 and
    // applies A², A⁴ and A^64, which commute.
    const std::uint64_t stepLimit = 64 + states_;
    for (const std::size_t index : order) {
        std::uint64_t gap = lags[index] - at;
        if (gap <= stepLimit) {
            for (; gap > 0; --gap) v = a * v;
        } else {
            for (std::size_t bit = 0; gap != 0; ++bit, gap >>= 1) {
                if (powers.size() <= bit)
                    powers.push_back(powers.empty() ? RowMajorMatrix(a)
                                                    : RowMajorMatrix(powers.back() * powers.back()));
                if (gap & 1) v = powers[bit] * v;
            }
        }
        at = lags[index];
        result[index] = u.dot(v);
    }
    return result;
}

}  // namespace model
