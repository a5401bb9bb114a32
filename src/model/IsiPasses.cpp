// The passes over the window that build grids.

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

}  // namespace model::isi_detail
