// The passes over the window: tilted sums with their derivatives, the transform at
// many points of a line parallel to the imaginary axis, and the two grids.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "model/IsiDetail.h"

// The grid's inner loops are element by element, with no sum across elements, so
// wider vectors change no bit of a result: where the processor has AVX2 they run on
// it (chosen once at load time), elsewhere on SSE2. Not under the sanitizers, whose
// start-up the load-time choice would precede.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__OPTIMIZE__) && \
    !defined(__SANITIZE_ADDRESS__)
#define QUELLIN_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define QUELLIN_WIDE_VECTORS
#endif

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

// A move's weight under the tilt exp(−λ·cost): the moves of the worst sequences
// cost 0, and their weight is their probability without an exponential.
double Tilted(const Move& move, double lambda) {
    return move.Cost == 0 ? move.Probability : move.Probability * std::exp(-lambda * move.Cost);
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
            const double a = Tilted(move, lambda);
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
        if (top < RescaleBelow) {
            for (std::size_t k = 0; k < classes; ++k) {
                g[k] /= top;
                g1[k] /= top;
                g2[k] /= top;
            }
            logScale += std::log(top);
        }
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
    return LogPathSum(plan, [lambda](double cost) { return cost == 0 ? 1.0 : std::exp(-lambda * cost); });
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
            const double a = Tilted(move, lambda);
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
        if (top < RescaleBelow) {
            const double inverse = 1 / top;
            for (double& v : nextRe) v *= inverse;
            for (double& v : nextIm) v *= inverse;
        }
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

QUELLIN_WIDE_VECTORS SplitLaw SplitGrid(const Plan& plan, double step, std::size_t lastBin) {
    SplitLaw law;
    const std::size_t classes = Index(plan.Classes);
    const std::size_t length = lastBin + 1;
    struct Span {
        std::size_t Low = SIZE_MAX, High = 0;  // empty when Low > High
        bool Empty() const { return Low > High; }
    };
    std::vector<double> current(classes * length, 0.0), next(classes * length, 0.0);
    std::vector<Span> currentSpan(classes), nextSpan(classes);
    // Each class's total, kept alongside so that the scale never needs a look at the
    // bins: only the underflow of long sequences of small probabilities needs it.
    std::vector<double> currentTotal(classes, 0.0), nextTotal(classes, 0.0);
    current[0] = 1;
    currentSpan[0] = {0, 0};
    currentTotal[0] = 1;
    for (const std::size_t i : GridOrder(plan)) {
        std::fill(nextTotal.begin(), nextTotal.end(), 0.0);
        for (std::size_t k = 0; k < classes; ++k) {
            if (!nextSpan[k].Empty())
                std::fill(next.begin() + static_cast<std::ptrdiff_t>(k * length + nextSpan[k].Low),
                          next.begin() + static_cast<std::ptrdiff_t>(k * length + nextSpan[k].High + 1), 0.0);
            nextSpan[k] = Span{};
        }
        double widest = 0;
        for (std::size_t t = plan.Begin[i]; t < plan.Begin[i + 1]; ++t) {
            const Move& move = plan.Moves[t];
            const Span source = currentSpan[Index(move.From)];
            if (source.Empty()) continue;
            const double* from = &current[Index(move.From) * length];
            const double shift = move.Cost / step;
            if (shift > static_cast<double>(length)) {  // beyond the last bin from anywhere
                law.Dropped += move.Probability * currentTotal[Index(move.From)];
                continue;
            }
            double dropped = 0;
            double whole = std::floor(shift);
            double fraction = shift - whole;
            // A shift a rounding away from a whole number of bins is that number.
            if (fraction < 1e-9) {
                fraction = 0;
            } else if (fraction > 1 - 1e-9) {
                whole += 1;
                fraction = 0;
            }
            if (fraction > 0) widest = std::max(widest, std::max(fraction, 1 - fraction));
            const auto offset = static_cast<std::size_t>(whole);
            const double stay = move.Probability * (1 - fraction);
            const double carry = move.Probability * fraction;
            double* to = &next[Index(move.To) * length + offset];
            // Bins b ≤ inside keep both pieces within the grid.
            const std::size_t reach = fraction > 0 ? 1 : 0;
            const std::size_t inside =
                lastBin >= offset + reach ? std::min(source.High, lastBin - offset - reach) : SIZE_MAX;
            std::size_t b = source.Low;
            if (inside != SIZE_MAX && inside >= source.Low) {
                // Written as a gather, so that it vectorises: the buffers hold zeros
                // outside their spans, and from[Low − 1] is such a zero unless Low = 0.
                if (reach == 0) {
                    for (; b <= inside; ++b) to[b] += stay * from[b];
                } else {
                    if (b == 0) {
                        to[0] += stay * from[0];
                        ++b;
                    }
                    for (; b <= inside; ++b) to[b] += stay * from[b] + carry * from[b - 1];
                    to[b] += carry * from[b - 1];
                }
                Span& target = nextSpan[Index(move.To)];
                target.Low = std::min(target.Low, source.Low + offset);
                target.High = std::max(target.High, inside + offset + reach);
            }
            for (; b <= source.High; ++b) {  // what passes the last bin
                if (b + offset <= lastBin) {
                    to[b] += stay * from[b];
                    Span& target = nextSpan[Index(move.To)];
                    target.Low = std::min(target.Low, b + offset);
                    target.High = std::max(target.High, b + offset);
                } else {
                    dropped += stay * from[b];
                }
                dropped += carry * from[b];
            }
            law.Dropped += dropped;
            nextTotal[Index(move.To)] +=
                std::max(0.0, move.Probability * currentTotal[Index(move.From)] - dropped);
        }
        law.MaxDisplacement += widest * step;
        const double top = *std::max_element(nextTotal.begin(), nextTotal.end());
        if (!(top > 0)) {  // every path has passed the last bin
            law.Mass.assign(length, 0.0);
            return law;
        }
        if (top < RescaleBelow) {
            const double inverse = 1 / top;
            for (std::size_t k = 0; k < classes; ++k) {
                nextTotal[k] *= inverse;
                if (!nextSpan[k].Empty())
                    for (std::size_t b = nextSpan[k].Low; b <= nextSpan[k].High; ++b)
                        next[k * length + b] *= inverse;
            }
            law.Dropped *= inverse;
            law.LogScale += std::log(top);
        }
        current.swap(next);
        currentSpan.swap(nextSpan);
        currentTotal.swap(nextTotal);
    }
    law.Mass.assign(length, 0.0);
    for (std::size_t k = 0; k < classes; ++k)
        if (!currentSpan[k].Empty())
            for (std::size_t b = currentSpan[k].Low; b <= currentSpan[k].High; ++b)
                law.Mass[b] += current[k * length + b];
    return law;
}

}  // namespace model::isi_detail
