// The passes over the window: tilted sums with their derivatives, the transform at
// many points of a line parallel to the imaginary axis, and the two grids.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "model/IsiDetail.h"

namespace model::isi_detail {

namespace {

std::size_t Index(int i) { return static_cast<std::size_t>(i); }

// The order of the steps for a grid. With a single class every step is a
// convolution of one law with a small kernel, and convolutions commute: the cheap
// steps first keep the occupied part of the grid narrow for as long as possible.
std::vector<std::size_t> GridOrder(const Plan& plan) {
    std::vector<std::size_t> order(plan.Steps());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (plan.Classes != 1) return order;
    std::vector<double> widest(plan.Steps(), 0.0);
    for (std::size_t i = 0; i < plan.Steps(); ++i)
        for (std::size_t t = plan.Begin[i]; t < plan.Begin[i + 1]; ++t)
            widest[i] = std::max(widest[i], plan.Moves[t].Cost);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return widest[a] < widest[b]; });
    return order;
}

}  // namespace

TiltedMoments Tilt(const Plan& plan, double lambda) {
    const std::size_t classes = Index(plan.Classes);
    std::vector<double> f(1, 1.0), f1(1, 0.0), f2(1, 0.0);
    std::vector<double> g(classes), g1(classes), g2(classes);
    double logScale = 0;
    TiltedMoments result;
    for (std::size_t i = 0; i < plan.Steps(); ++i) {
        std::fill(g.begin(), g.end(), 0.0);
        std::fill(g1.begin(), g1.end(), 0.0);
        std::fill(g2.begin(), g2.end(), 0.0);
        for (std::size_t t = plan.Begin[i]; t < plan.Begin[i + 1]; ++t) {
            const Move& move = plan.Moves[t];
            const double a = move.Probability * std::exp(-lambda * move.Cost);
            if (a == 0) continue;
            const double a1 = -move.Cost * a;
            const double a2 = move.Cost * move.Cost * a;
            const std::size_t from = Index(move.From);
            const std::size_t to = Index(move.To);
            g[to] += a * f[from];
            g1[to] += a * f1[from] + a1 * f[from];
            g2[to] += a * f2[from] + 2 * a1 * f1[from] + a2 * f[from];
        }
        const double top = *std::max_element(g.begin(), g.end());
        if (!(top > 0)) {
            result.LogSum = -Infinity;
            return result;
        }
        for (std::size_t k = 0; k < classes; ++k) {
            g[k] /= top;
            g1[k] /= top;
            g2[k] /= top;
        }
        logScale += std::log(top);
        f.swap(g);
        f1.swap(g1);
        f2.swap(g2);
        g.resize(classes);
        g1.resize(classes);
        g2.resize(classes);
    }
    const double sum = std::accumulate(f.begin(), f.end(), 0.0);
    const double sum1 = std::accumulate(f1.begin(), f1.end(), 0.0);
    const double sum2 = std::accumulate(f2.begin(), f2.end(), 0.0);
    result.LogSum = std::log(sum) + logScale;
    result.Mean = -sum1 / sum;
    result.Variance = std::max(0.0, sum2 / sum - result.Mean * result.Mean);
    return result;
}

double LogTiltedSum(const Plan& plan, double lambda) {
    return LogPathSum(plan, [lambda](double cost) { return std::exp(-lambda * cost); });
}

std::vector<double> TransformRatios(const Plan& plan, double lambda, double h, int nodes) {
    const std::size_t count = Index(nodes);
    const std::size_t classes = Index(plan.Classes);
    // Row k of each array holds class k at every node.
    std::vector<double> re(count, 1.0), im(count, 0.0);
    std::vector<double> nextRe(classes * count), nextIm(classes * count);
    std::vector<double> weightRe(count), weightIm(count);
    for (std::size_t i = 0; i < plan.Steps(); ++i) {
        std::fill(nextRe.begin(), nextRe.end(), 0.0);
        std::fill(nextIm.begin(), nextIm.end(), 0.0);
        for (std::size_t t = plan.Begin[i]; t < plan.Begin[i + 1]; ++t) {
            const Move& move = plan.Moves[t];
            const double a = move.Probability * std::exp(-lambda * move.Cost);
            if (a == 0) continue;
            const double* sourceRe = &re[Index(move.From) * count];
            const double* sourceIm = &im[Index(move.From) * count];
            double* targetRe = &nextRe[Index(move.To) * count];
            double* targetIm = &nextIm[Index(move.To) * count];
            if (move.Cost == 0) {
                for (std::size_t n = 0; n < count; ++n) {
                    targetRe[n] += a * sourceRe[n];
                    targetIm[n] += a * sourceIm[n];
                }
                continue;
            }
            // exp(−i·n·h·cost) by repeated rotation; its error grows like n·ε.
            const double stepRe = std::cos(h * move.Cost);
            const double stepIm = -std::sin(h * move.Cost);
            double wRe = a, wIm = 0;
            for (std::size_t n = 0; n < count; ++n) {
                weightRe[n] = wRe;
                weightIm[n] = wIm;
                const double r = wRe * stepRe - wIm * stepIm;
                wIm = wRe * stepIm + wIm * stepRe;
                wRe = r;
            }
            for (std::size_t n = 0; n < count; ++n) {
                targetRe[n] += weightRe[n] * sourceRe[n] - weightIm[n] * sourceIm[n];
                targetIm[n] += weightRe[n] * sourceIm[n] + weightIm[n] * sourceRe[n];
            }
        }
        // Node 0 is the real tilt, whose sums bound every other node's.
        double top = 0;
        for (std::size_t k = 0; k < classes; ++k) top = std::max(top, nextRe[k * count]);
        if (!(top > 0)) return {};
        const double inverse = 1 / top;
        for (double& v : nextRe) v *= inverse;
        for (double& v : nextIm) v *= inverse;
        re.swap(nextRe);
        im.swap(nextIm);
        nextRe.resize(classes * count);
        nextIm.resize(classes * count);
    }
    std::vector<double> ratios(2 * count, 0.0);
    for (std::size_t k = 0; k < re.size() / count; ++k)
        for (std::size_t n = 0; n < count; ++n) {
            ratios[2 * n] += re[k * count + n];
            ratios[2 * n + 1] += im[k * count + n];
        }
    const double base = ratios[0];
    for (double& v : ratios) v /= base;
    return ratios;
}

std::vector<double> SplitGrid(const Plan& plan, double step, std::size_t length) {
    const std::size_t classes = Index(plan.Classes);
    struct Span {
        std::size_t Low = SIZE_MAX, High = 0;  // empty when Low > High
    };
    std::vector<double> current(classes * length, 0.0), next(classes * length, 0.0);
    std::vector<Span> currentSpan(classes), nextSpan(classes);
    current[0] = 1;
    currentSpan[0] = {0, 0};
    for (const std::size_t i : GridOrder(plan)) {
        for (std::size_t k = 0; k < classes; ++k) {
            if (nextSpan[k].Low <= nextSpan[k].High)
                std::fill(next.begin() + static_cast<std::ptrdiff_t>(k * length + nextSpan[k].Low),
                          next.begin() + static_cast<std::ptrdiff_t>(k * length + nextSpan[k].High + 1), 0.0);
            nextSpan[k] = Span{};
        }
        for (std::size_t t = plan.Begin[i]; t < plan.Begin[i + 1]; ++t) {
            const Move& move = plan.Moves[t];
            const Span source = currentSpan[Index(move.From)];
            if (source.Low > source.High) continue;
            const double shift = move.Cost / step;
            double whole = std::floor(shift);
            double fraction = shift - whole;
            // A shift a rounding away from a whole number of bins is that number.
            if (fraction < 1e-9) {
                fraction = 0;
            } else if (fraction > 1 - 1e-9) {
                whole += 1;
                fraction = 0;
            }
            const auto offset = static_cast<std::size_t>(whole);
            const std::size_t reach = fraction > 0 ? 1 : 0;
            if (source.High + offset + reach >= length) continue;  // beyond every path's cost: cannot happen
            const double* from = &current[Index(move.From) * length];
            double* to = &next[Index(move.To) * length + offset];
            const double stay = move.Probability * (1 - fraction);
            if (reach == 0) {
                for (std::size_t b = source.Low; b <= source.High; ++b) to[b] += stay * from[b];
            } else {
                const double carry = move.Probability * fraction;
                for (std::size_t b = source.Low; b <= source.High; ++b) {
                    to[b] += stay * from[b];
                    to[b + 1] += carry * from[b];
                }
            }
            Span& target = nextSpan[Index(move.To)];
            target.Low = std::min(target.Low, source.Low + offset);
            target.High = std::max(target.High, source.High + offset + reach);
        }
        current.swap(next);
        currentSpan.swap(nextSpan);
    }
    std::vector<double> law(length, 0.0);
    for (std::size_t k = 0; k < classes; ++k)
        if (currentSpan[k].Low <= currentSpan[k].High)
            for (std::size_t b = currentSpan[k].Low; b <= currentSpan[k].High; ++b)
                law[b] += current[k * length + b];
    return law;
}

RoundedGrid RoundGrid(const Plan& plan, double step, double window) {
    RoundedGrid grid;
    const std::size_t classes = Index(plan.Classes);
    const auto windowBins = static_cast<std::size_t>(std::ceil(window / step));
    // A move dearer than this leaves the window whatever the rounding: its paths are
    // dropped at once and its rounding does not count.
    const double dearest = static_cast<double>(windowBins + plan.Steps() + 2) * step;
    for (std::size_t i = 0; i < plan.Steps(); ++i) {
        double worst = 0;
        for (std::size_t t = plan.Begin[i]; t < plan.Begin[i + 1]; ++t) {
            const double cost = plan.Moves[t].Cost;
            if (cost <= dearest)
                worst = std::max(worst, std::fabs(cost - step * std::nearbyint(cost / step)));
        }
        grid.MaxRounding += worst;
    }
    const std::size_t last = windowBins + static_cast<std::size_t>(std::ceil(grid.MaxRounding / step)) + 1;
    const std::size_t length = last + 1;
    std::vector<double> current(classes * length, 0.0), next(classes * length, 0.0);
    std::vector<std::size_t> currentHigh(classes, 0), nextHigh(classes, 0);
    std::vector<bool> currentUsed(classes, false), nextUsed(classes, false);
    current[0] = 1;
    currentUsed[0] = true;
    for (const std::size_t i : GridOrder(plan)) {
        std::fill(next.begin(), next.end(), 0.0);
        std::fill(nextUsed.begin(), nextUsed.end(), false);
        std::fill(nextHigh.begin(), nextHigh.end(), 0);
        for (std::size_t t = plan.Begin[i]; t < plan.Begin[i + 1]; ++t) {
            const Move& move = plan.Moves[t];
            const std::size_t source = Index(move.From);
            if (!currentUsed[source]) continue;
            const double* from = &current[source * length];
            const std::size_t high = currentHigh[source];
            if (move.Cost > dearest) {
                for (std::size_t b = 0; b <= high; ++b) grid.Dropped += move.Probability * from[b];
                continue;
            }
            const auto shift = static_cast<std::size_t>(std::nearbyint(move.Cost / step));
            double* to = &next[Index(move.To) * length];
            std::size_t b = 0;
            for (; b <= high && b + shift <= last; ++b) to[b + shift] += move.Probability * from[b];
            for (; b <= high; ++b) grid.Dropped += move.Probability * from[b];
            if (shift <= last) {
                nextUsed[Index(move.To)] = true;
                nextHigh[Index(move.To)] = std::max(nextHigh[Index(move.To)], std::min(last, high + shift));
            }
        }
        double top = 0;
        for (const double v : next) top = std::max(top, v);
        if (!(top > 0)) {  // every path has left the window
            grid.Mass.assign(length, 0.0);
            return grid;
        }
        for (double& v : next) v /= top;
        grid.Dropped /= top;
        grid.LogScale += std::log(top);
        current.swap(next);
        currentUsed.swap(nextUsed);
        currentHigh.swap(nextHigh);
    }
    grid.Mass.assign(length, 0.0);
    for (std::size_t k = 0; k < classes; ++k)
        if (currentUsed[k])
            for (std::size_t b = 0; b <= currentHigh[k]; ++b) grid.Mass[b] += current[k * length + b];
    return grid;
}

}  // namespace model::isi_detail
