// The error probability of a decided symbol against one threshold,
//
//   P = E[Q((m + w)/σ) | a_k],
//
// m the worst case's margin, w ≥ 0 how much farther from the threshold a sequence
// leaves the sample (the reduced functional of IsiDetail.h), σ the noise deviation.
//
// With V = −(m + w) − N the error is V > 0, and for any λ > 0
//
//   P = (1/2π) ∫ E[exp(ζV)]/ζ dω,   ζ = λ + iω,
//   E[exp(ζV)] = exp(−ζm + σ²ζ²/2) · E[exp(−ζw)],
//
// E[exp(−ζw)] being the ISI's transform, which a pass over the chain gives exactly
// at any complex ζ. Through the saddle point of ln E[exp(λV)] the integrand has no
// cancellation at any depth of the tail; the trapezoidal rule with step h gives
// Σ_k ψ(k·2π/h), ψ(x) = exp(λx)·P(V > x) ≥ 0, so its error is the aliases ψ(±2πk/h),
// which the log-concavity of Q bounds through further real passes, and the tail
// beyond the last node, which the Gaussian factor bounds. A grid of the ISI takes
// over where the noise is far narrower than the ISI around a closed eye's threshold.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "model/IsiDetail.h"
#include "model/Probability.h"

namespace model {

namespace isi_detail {

double LogGaussianTail(double a) { return Log10GaussianTail(a) * std::numbers::ln10; }

double NormalHazard(double a) {
    if (a <= 25) {
        const double density = std::exp(-0.5 * a * a) / std::sqrt(2 * std::numbers::pi);
        return density / GaussianTail(a);
    }
    // Q(a)/φ(a) = 1/(a + 1/(a + 2/(a + 3/(a + …)))), summed from the far end; at a > 25
    // fifty levels leave it exact to the last bit.
    double t = a;
    for (int k = 50; k >= 1; --k) t = a + k / t;
    return t;
}

}  // namespace isi_detail

namespace {

using isi_detail::Functional;
using isi_detail::Infinity;
using isi_detail::LogGaussianTail;
using isi_detail::NormalHazard;
using isi_detail::Plan;

constexpr double Pi = std::numbers::pi;

// ln(e^a + e^b), −∞ standing for 0.
double LogAdd(double a, double b) {
    if (a < b) std::swap(a, b);
    if (b == -Infinity) return a;
    return a + std::log1p(std::exp(b - a));
}

struct PartValue {
    double Log = 0;  // natural logarithms of the conditional probability and its bracket
    double Lower = 0;
    double Upper = 0;
    IsiErrorMethod Method = IsiErrorMethod::Exact;
};

PartValue ExactPart(double logValue) { return {logValue, logValue, logValue, IsiErrorMethod::Exact}; }

// The contour integral; nothing when it would need more than options.MaxNodes nodes.
// Needs E[m + w] > 0 (the saddle at a positive λ); mean is E[w | a_k].
std::optional<PartValue> ContourPart(const Functional& f, double logLevel, double m, double sigma,
                                     double mean, const IsiErrorOptions& options) {
    const Plan& plan = f.Pass;
    const double tolerance = options.RelativeTolerance;
    const double s2 = sigma * sigma;

    // The saddle point: K'(λ) = λσ² − m − E_λ[w] = 0, K'' = σ² + Var_λ[w] > 0. It lies
    // in [max(0, m/σ²), (m + E[w])/σ²]; safeguarded Newton steps, stopped once λ is a
    // thousandth of the tilted law's width from it (any λ > 0 is exact; near the
    // saddle the integrand is benign).
    double low = std::max(0.0, m / s2);
    double high = (m + mean) / s2;
    double lambda = std::clamp(NormalHazard(m / sigma) / sigma, low, high);
    if (!(lambda > 0)) lambda = 0.5 * high;
    isi_detail::TiltedMoments tilt;
    for (int iteration = 0; iteration < 200; ++iteration) {
        tilt = isi_detail::Tilt(plan, lambda);
        const double slope = lambda * s2 - m - tilt.Mean;
        const double curvature = s2 + tilt.Variance;
        if (std::fabs(slope) <= 1e-3 * std::sqrt(curvature)) break;
        if (slope > 0)
            high = lambda;
        else
            low = lambda;
        if (high - low <= 1e-13 * high) break;
        double next = lambda - slope / curvature;
        if (!(next > low && next < high)) next = 0.5 * (low + high);
        lambda = next;
    }
    double width = std::sqrt(s2 + tilt.Variance);
    if (lambda * width < 1) {
        // P near ½: a λ this small would put the pole of 1/ζ in the way.
        lambda = 1 / width;
        tilt = isi_detail::Tilt(plan, lambda);
        width = std::sqrt(s2 + tilt.Variance);
    }
    if (!std::isfinite(tilt.LogSum)) return std::nullopt;
    const double logG = tilt.LogSum - logLevel;
    const double exponent = -lambda * m + 0.5 * lambda * lambda * s2 + logG;  // ln E[exp(λV)]
    // The saddle-point estimate of P, the scale of every error below.
    const double logEstimate = exponent - std::log(lambda * width * std::sqrt(2 * Pi));

    // ψ(x) ≤ exp(λx)·Q(a)·G(h(a)/σ), a = (m + x)/σ, G(μ) = E[exp(−μw) | a_k], since
    // ln Q is concave. G falls as μ grows and h grows with a, so G at x = T bounds it
    // at 2T and 3T, and G at x = −3T at −T and −2T: two passes.
    const auto logTiltedAt = [&](double x) {
        return isi_detail::LogTiltedSum(plan, NormalHazard((m + x) / sigma) / sigma) - logLevel;
    };
    const auto logAlias = [&](double period) {
        double total = -Infinity;
        const double right = logTiltedAt(period), left = logTiltedAt(-3 * period);
        for (int k = 1; k <= 3; ++k) {
            total = LogAdd(total, lambda * k * period + LogGaussianTail((m + k * period) / sigma) + right);
            total = LogAdd(total, -lambda * k * period + LogGaussianTail((m - k * period) / sigma) + left);
        }
        // k ≥ 4: the terms exp(λkT)·Q(a_k), G as at T, fall at least by
        // exp(T·(λ − h(a_4)/σ)) each.
        const double a4 = (m + 4 * period) / sigma;
        const double logRatio = period * (lambda - NormalHazard(a4) / sigma);
        if (!(logRatio < 0)) return Infinity;
        total = LogAdd(total,
                       4 * lambda * period + LogGaussianTail(a4) + right - std::log(-std::expm1(logRatio)));
        // k ≤ −4: the terms exp(−λkT)·Q(a_−k) fall at least by exp(T·(h(a_−5)/σ − λ)) each,
        // as ln Q(a − d) ≤ ln Q(a) + h(a − d)·d.
        const double aMinus4 = (m - 4 * period) / sigma;
        const double logRatioLeft = period * (NormalHazard((m - 5 * period) / sigma) / sigma - lambda);
        if (!(logRatioLeft < 0)) return Infinity;
        total = LogAdd(total,
                       -4 * lambda * period + LogGaussianTail(aMinus4) - std::log(-std::expm1(logRatioLeft)));
        return total;
    };

    const double logTarget = std::log(tolerance / 4) + logEstimate;
    double period = 2 * std::sqrt(2 * std::log(8 / tolerance)) * width;
    for (int attempt = 0; attempt < 3; ++attempt) {
        double logAliasBound = logAlias(period);
        for (int widen = 0; !(logAliasBound <= logTarget); ++widen) {
            if (widen == 60) return std::nullopt;
            period *= 1.4;
            logAliasBound = logAlias(period);
        }
        // The nodes reach where the Gaussian factor leaves the rest below the target:
        // (1/π)·exp(K)·∫_W^∞ exp(−σ²ω²/2)/ω dω ≤ exp(K − σ²W²/2)/(π·σ²W²).
        double reach = std::sqrt(2 * std::max(1.0, exponent - logTarget - std::log(Pi)));
        const auto logTruncation = [&](double r) {
            return exponent - std::log(Pi) - 0.5 * r * r - 2 * std::log(r);
        };
        while (logTruncation(reach) > logTarget) reach *= 1.05;
        const double h = 2 * Pi / period;
        const double count = std::ceil(reach / sigma / h) + 1;
        if (!(count <= options.MaxNodes)) return std::nullopt;
        const int nodes = static_cast<int>(count);
        const std::vector<double> ratios = isi_detail::TransformRatios(plan, lambda, h, nodes);
        if (ratios.empty()) return std::nullopt;

        // P = exp(K)·(h/π)·[1/(2λ) + Σ_{n≥1} Re(exp(−σ²ω²/2 + iω(σ²λ − m))·R(ω)/(λ + iω))].
        const double drift = lambda * s2 - m;
        double sum = 0.5 / lambda;
        double magnitude = 0.5 / lambda;
        for (int n = 1; n < nodes; ++n) {
            const double omega = n * h;
            const double damping = std::exp(-0.5 * s2 * omega * omega);
            const double cosine = std::cos(omega * drift), sine = std::sin(omega * drift);
            const double rRe = ratios[2 * static_cast<std::size_t>(n)];
            const double rIm = ratios[2 * static_cast<std::size_t>(n) + 1];
            const double zRe = damping * (rRe * cosine - rIm * sine);
            const double zIm = damping * (rRe * sine + rIm * cosine);
            const double norm = lambda * lambda + omega * omega;
            sum += (zRe * lambda + zIm * omega) / norm;
            magnitude += damping / std::sqrt(norm);
        }
        sum *= h / Pi;
        magnitude *= h / Pi;
        if (!(sum > 0)) return std::nullopt;
        const double logP = exponent + std::log(sum);
        if (logAliasBound > std::log(tolerance / 2) + logP) {
            period *= 2;  // the estimate was far above the value: widen and go again
            continue;
        }
        const double alias = std::exp(logAliasBound - logP);
        const double truncation = std::exp(logTruncation(reach) - logP);
        // Each node's ratio is exact to about 16·(steps)·ε of the tilted sum; the
        // exponent's terms to a few ε each.
        const double rounding = 16.0 * static_cast<double>(plan.Steps() + 1) * DBL_EPSILON * magnitude / sum;
        const double exponentRounding =
            8 * DBL_EPSILON * (std::fabs(lambda * m) + 0.5 * lambda * lambda * s2 + std::fabs(logG)) +
            8 * DBL_EPSILON;
        PartValue value;
        value.Log = logP;
        value.Lower =
            logP + std::log(std::max(DBL_MIN, 1 - alias - truncation - rounding)) - exponentRounding;
        value.Upper = logP + std::log1p(truncation + rounding) + exponentRounding;
        value.Method = IsiErrorMethod::Contour;
        return value;
    }
    return std::nullopt;
}

// E[f(m + w) | a_k] over the ISI on a grid, f(y) = Q(y/σ) (or, with σ = 0, an error
// when y ≤ 0), each step split between the two nearest points: every path keeps its
// mean, so the value is off by the second order of the split only; and as a piece
// lies at most MaxDisplacement from its path, moving every piece by that much either
// way brackets the true value.
PartValue GridPart(const Functional& f, double logLevel, double m, double sigma, int bins) {
    double window = std::max(0.0, -m) + (sigma > 0 ? 40 * sigma : 0.0);
    if (!(window > 0) || window > f.Range) window = f.Range;
    const double step = window / bins;
    // Room beyond the window for pieces split past it, at most a bin a step.
    const std::size_t lastBin = static_cast<std::size_t>(bins) + f.Pass.Steps() + 1;
    const isi_detail::SplitLaw grid = isi_detail::SplitGrid(f.Pass, step, lastBin);
    const double shiftBound = grid.MaxDisplacement;
    const auto logF = [&](double y) {
        if (sigma > 0) return LogGaussianTail(y / sigma);
        return y <= 0 ? 0.0 : -Infinity;
    };
    std::vector<double> terms(grid.Mass.size());
    const auto logSum = [&](double shift) {
        double top = -Infinity;
        for (std::size_t b = 0; b < grid.Mass.size(); ++b) {
            terms[b] = grid.Mass[b] > 0
                           ? std::log(grid.Mass[b]) + logF(m + static_cast<double>(b) * step + shift)
                           : -Infinity;
            top = std::max(top, terms[b]);
        }
        if (top == -Infinity) return -Infinity;
        double total = 0;
        for (const double t : terms) total += std::exp(t - top);
        return top + std::log(total);
    };
    PartValue value;
    value.Method = IsiErrorMethod::Grid;
    const double base = grid.LogScale - logLevel;
    if (sigma > 0) {
        value.Log = logSum(0) + base;
    } else {
        // A split grid's point stands for a hat two bins wide: its share below the
        // threshold, ½ for a point on it. Counting points whole would be a bin's
        // half off, an error of the first order.
        const double threshold = -m / step;  // in bins
        double below = 0;
        for (std::size_t b = 0; b < grid.Mass.size(); ++b) {
            const double d = threshold - static_cast<double>(b);
            const double share = d <= -1  ? 0.0
                                 : d <= 0 ? 0.5 * (1 + d) * (1 + d)
                                 : d < 1  ? 1 - 0.5 * (1 - d) * (1 - d)
                                          : 1.0;
            below += share * grid.Mass[b];
        }
        value.Log = below > 0 ? std::log(below) + base : -Infinity;
    }
    value.Lower = logSum(shiftBound) + base;
    // A dropped path ends beyond the last bin, farther than the window plus its own
    // displacement: with σ = 0 strictly on its side of the threshold, with noise no
    // likelier to err than at the window's edge.
    const double logDropped =
        grid.Dropped > 0 && sigma > 0 ? std::log(grid.Dropped) + logF(m + window) : -Infinity;
    value.Upper = LogAdd(logSum(-shiftBound), logDropped) + base;
    value.Log = std::clamp(value.Log, value.Lower, value.Upper);
    return value;
}

}  // namespace

IsiErrorProbability IsiCase::ErrorProbability(double noiseDeviation, const IsiErrorOptions& options) const {
    return ShiftedErrorProbability(0, noiseDeviation, options);
}

IsiErrorProbability IsiCase::ShiftedErrorProbability(double noiseMean, double noiseDeviation,
                                                     const IsiErrorOptions& options) const {
    const Impl& impl = *impl_;
    const IsiCode& code = *impl.Code;
    if (!std::isfinite(noiseMean))
        throw std::invalid_argument("IsiCase::ErrorProbability: the noise's mean must be a finite number");
    if (!(noiseDeviation >= 0 && std::isfinite(noiseDeviation)))
        throw std::invalid_argument("IsiCase::ErrorProbability: the noise deviation must be 0 or positive");
    if (noiseDeviation > 0 && noiseDeviation < 1e-100 * impl.H0)
        throw std::invalid_argument(
            "IsiCase::ErrorProbability: a noise deviation below 1e-100 h0 is not modelled");
    if (!(options.RelativeTolerance >= 1e-14 && options.RelativeTolerance <= 1e-2) || options.MaxNodes < 16 ||
        options.GridBins < 16)
        throw std::invalid_argument("IsiCase::ErrorProbability: options out of range");
    const double sigma = noiseDeviation;
    constexpr double Log10E = std::numbers::log10e;

    IsiErrorProbability result;
    result.Log10 = result.Log10Lower = result.Log10Upper = -Infinity;
    for (const IsiMargin& margin : impl.Summary.Margins) {
        const int sign = margin.Side < 0 ? +1 : -1;
        const Functional& f = impl.For(margin.Level, sign);
        const Functional& opposite = impl.For(margin.Level, -sign);
        const double logLevel = std::log(code.LevelProbability(margin.Level));
        const double logWorst = impl.LogWorst[Impl::Slot(margin.Level, sign)];
        // The noise's mean moves every sample: away from a lower threshold, towards an
        // upper one (a zero mean adds a zero of either sign, which changes no bit).
        const double shift = margin.Side < 0 ? noiseMean : -noiseMean;
        const double worstMargin = margin.Margin + shift;
        // The margin as the recursion sums it, so that every path's is m + w.
        const double m = (margin.Side < 0 ? margin.Level * impl.H0 + f.Minimum - margin.Threshold
                                          : margin.Threshold - margin.Level * impl.H0 + f.Minimum) +
                         shift;
        PartValue value;
        double logWorstCase = -Infinity;
        if (sigma == 0) {
            if (worstMargin > 0)
                value = ExactPart(-Infinity);
            else if (worstMargin == 0)
                value = ExactPart(logWorst);
            else
                value = GridPart(f, logLevel, m, 0, options.GridBins);
            if (worstMargin <= 0) logWorstCase = logWorst;
        } else {
            logWorstCase = logWorst + LogGaussianTail(m / sigma);
            if (f.Range == 0) {
                value = ExactPart(LogGaussianTail(m / sigma));
            } else {
                const double mean = isi_detail::Tilt(f.Pass, 0).Mean;
                std::optional<PartValue> contour;
                if (m + mean > 0) {
                    contour = ContourPart(f, logLevel, m, sigma, mean, options);
                } else {
                    // Mostly in error: 1 − P(the sample stays on its side), whose
                    // margins are −(m + w) = −(m + Range) + w'.
                    const double mirrored = -(m + f.Range);
                    const std::optional<PartValue> stay =
                        ContourPart(opposite, logLevel, mirrored, sigma, f.Range - mean, options);
                    if (stay) {
                        const auto complement = [](double logP) {
                            return logP >= 0 ? -Infinity : std::log(-std::expm1(logP));
                        };
                        contour = PartValue{complement(stay->Log), complement(stay->Upper),
                                            complement(stay->Lower), IsiErrorMethod::Contour};
                    }
                }
                value = contour ? *contour : GridPart(f, logLevel, m, sigma, options.GridBins);
            }
        }
        IsiErrorPart part;
        part.Level = margin.Level;
        part.Side = margin.Side;
        part.Log10 = value.Log * Log10E;
        part.Log10Lower = value.Lower * Log10E;
        part.Log10Upper = std::min(0.0, value.Upper * Log10E);
        part.Log10WorstCase = logWorstCase * Log10E;
        part.Method = value.Method;
        const double weight = std::log10(code.LevelProbability(margin.Level));
        result.Log10 = Log10Sum(result.Log10, weight + part.Log10);
        result.Log10Lower = Log10Sum(result.Log10Lower, weight + part.Log10Lower);
        result.Log10Upper = Log10Sum(result.Log10Upper, weight + part.Log10Upper);
        result.Parts.push_back(part);
    }
    result.Probability = ProbabilityOfLog10(result.Log10);
    return result;
}

}  // namespace model
