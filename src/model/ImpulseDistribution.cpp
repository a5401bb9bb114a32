#include "model/ImpulseDistribution.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "model/Fft.h"
#include "model/Probability.h"

namespace model {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr std::size_t MinLatticeSize = 1024;
constexpr std::size_t MaxLatticeSize = std::size_t{1} << 24;
// The exponential law's histogram of |y|: bins of 1/32 in ln|y|.
constexpr double FineBinWidth = 1.0 / 32;
// The Chernoff table: bins of a factor 2 in |y| down to 2^-80 of the largest; θ on
// a log grid of LogThetas points, and PoleThetas more under each pole of the
// exponential law.
constexpr int CoarseBins = 80;
constexpr int LogThetas = 64;
constexpr int PoleThetas = 50;
// Cuts between the Gaussian part and the lattice: an impulse of scale a goes to the
// lattice when a ≥ Δx/4·2^(c−1) for the chosen c = 1 … CutCount.
constexpr int CutCount = 8;
// The smooth part's closed-form transform is exact to e^-79 from this width on.
constexpr double ClosedFormGaussianCells = 4;
// Values per sample interval of a band-limited y for the fixed law.
constexpr int SubSamples = 8;
// A geometric run of an exponential impulse ends below this share of its weight.
constexpr double RunEnd = 1e-18;
// Density() interpolates cubically where the Gaussian part is this many cells wide.
constexpr double SmoothCells = 2;
// An unresolved bound this far below a resolved value does not spoil it.
constexpr double NegligibleShare = 1e-3;

bool Finite(double x) { return std::isfinite(x); }

// One bin of the Chernoff table: the weight of samples of one sign of y whose |y|
// lies within a factor 2, and the extremes of |y| among them.
struct CoarseBin {
    double Weight = 0;
    double Largest = 0;
    double Smallest = Infinity;
};

// A value an impulse adds, before the amplitude law: scale s = U·|y| > 0, weight w
// (ν·dt) and direction d = ±1 (the sign of y, times the polarity's).
struct LevyAtom {
    double Scale = 0;
    double Weight = 0;
    int Direction = 1;
};

// Moments the Gaussian part or the lattice takes, per cut bucket.
struct BucketSums {
    double Mean = 0;    // Σ w·E[x]
    double Square = 0;  // Σ w·E[x²]
    double Spread = 0;  // Σ w·(what the split adds to E[x²])
};

// The bucket of an impulse of scale a: 0 below Δx/4 (always the Gaussian's), then
// one per doubling, the last (CutCount) from 32·Δx on.
int BucketOf(double scale, double quarterCell) {
    if (scale < quarterCell) return 0;
    int bucket = 1;
    double edge = 2 * quarterCell;
    while (bucket < CutCount && scale >= edge) {
        ++bucket;
        edge *= 2;
    }
    return bucket;
}

// What splitting Exp(s) cell by cell onto the nodes of width Δx = a·s adds to its
// second moment, per unit weight: s²·(a − 2 + (a + 2)e^-a)/(1 − e^-a); Δx²/6 for a
// fine lattice. The numerator's series Σ_{n≥3} (−1)^(n−1)(n − 2)/n!·aⁿ where it
// cancels.
double ExponentialSplitSpread(double scale, double a) {
    double numerator;
    if (a < 0.05) {
        numerator = 0;
        double power = a * a;
        double factorial = 2;
        for (int n = 3; n <= 10; ++n) {
            power *= a;
            factorial *= n;
            numerator += ((n % 2 == 1) ? 1.0 : -1.0) * (n - 2) * power / factorial;
        }
    } else {
        numerator = a - 2 + (a + 2) * std::exp(-a);
    }
    return scale * scale * numerator / -std::expm1(-a);
}

// P(cell) of N(mean, σ²) for the cell [lower, upper], accurate in either tail.
double GaussianCellMass(double lower, double upper, double mean, double deviation) {
    const double zLower = (lower - mean) / deviation;
    const double zUpper = (upper - mean) / deviation;
    if (zLower >= 0) return GaussianTail(zLower) - GaussianTail(zUpper);
    if (zUpper <= 0) return GaussianTail(-zUpper) - GaussianTail(-zLower);
    return 1 - GaussianTail(-zLower) - GaussianTail(zUpper);
}

// The two nodes and weights that keep the moments 0 … 3 of a bin's weights: with
// central moments c2 > 0 and c3 about the mean, the nodes are mean + z with
// z² − (c3/c2)·z − c2 = 0 (the roots of the bin's second orthogonal polynomial).
struct TwoNodes {
    std::array<double, 2> Node{};
    std::array<double, 2> Weight{};
    int Count = 1;
};

TwoNodes GaussNodes(double s0, double s1, double s2, double s3, double lowest, double highest) {
    TwoNodes nodes;
    const double mean = s1 / s0;
    const double c2 = s2 / s0 - mean * mean;
    const double c3 = s3 / s0 - 3 * mean * s2 / s0 + 2 * mean * mean * mean;
    if (!(c2 > 0)) {
        nodes.Node[0] = mean;
        nodes.Weight[0] = s0;
        return nodes;
    }
    const double half = c3 / c2 / 2;
    const double root = std::sqrt(half * half + c2);
    const double z1 = half - root;  // < 0
    const double z2 = half + root;  // > 0
    // Rounding in c3 of a bin narrower than the arithmetic can see may throw the
    // nodes out of it: the centroid alone then, which keeps moments 0 and 1.
    if (!(mean + z1 >= lowest && mean + z2 <= highest)) {
        nodes.Node[0] = mean;
        nodes.Weight[0] = s0;
        return nodes;
    }
    nodes.Count = 2;
    nodes.Node = {mean + z1, mean + z2};
    nodes.Weight = {s0 * z2 / (z2 - z1), s0 * -z1 / (z2 - z1)};
    return nodes;
}

}  // namespace

namespace {

// The source and y as the steps below use them.
struct Stream {
    double Rate = 0;       // ν, per µs
    double Amplitude = 0;  // U, V
    bool RandomSign = false;
    bool Exponential = false;
    double SampleWeight = 0;  // ν·Δt
    const SampledInterference* Y = nullptr;
    double LargestY = 0;  // max |y|

    int Directions() const { return RandomSign ? 2 : 1; }
    // The weight of one sample in one direction.
    double DirectionWeight() const { return RandomSign ? SampleWeight / 2 : SampleWeight; }
};

constexpr std::array<int, 2> BothDirections = {1, -1};

// The Chernoff table: K(±θ) = ln E[exp(±θZ)] over a grid of θ > 0, from the
// samples of y in bins of a factor 2 per sign, each bin at the edge that makes its
// term larger, and a Gaussian for what the bins leave out (the smallest samples, the
// grid's shortfall against the exact ∫y², the noise).
struct ChernoffTable {
    std::vector<double> Thetas;
    std::vector<double> Up;    // K(θ)
    std::vector<double> Down;  // K(−θ)
};

ChernoffTable MakeChernoffTable(const Stream& stream, double meanSigned, double meanSquare,
                                double noiseVariance, double expectedVariance, double* gridSquare) {
    const SampledInterference& interference = *stream.Y;
    double gridSum = 0;
    double square = 0;
    std::array<std::array<CoarseBin, CoarseBins>, 2> coarse{};  // [y < 0, y > 0][bin]
    double restSum = 0;
    double restSquare = 0;
    int largestExponent = 0;
    std::frexp(stream.LargestY, &largestExponent);
    for (const double value : interference.Samples) {
        gridSum += value;
        square += value * value;
        if (value == 0) continue;
        int exponent = 0;
        std::frexp(value, &exponent);
        const int bin = largestExponent - exponent;
        if (bin >= CoarseBins) {
            restSum += value;
            restSquare += value * value;
            continue;
        }
        CoarseBin& slot = coarse[value > 0 ? 1 : 0][bin];
        slot.Weight += stream.SampleWeight;
        slot.Largest = std::max(slot.Largest, std::fabs(value));
        slot.Smallest = std::min(slot.Smallest, std::fabs(value));
    }
    gridSum *= interference.Step;
    square *= interference.Step;
    *gridSquare = square;

    const double rate = stream.Rate;
    const double amplitude = stream.Amplitude;
    const double restMean =
        rate * meanSigned * (restSum * interference.Step + (interference.Integral - gridSum));
    const double restVariance = noiseVariance + rate * meanSquare *
                                                    (restSquare * interference.Step +
                                                     std::max(0.0, interference.SquareIntegral - square));
    const auto cumulant = [&](double theta) {
        double k = theta * restMean + theta * theta * restVariance / 2;
        for (int side = 0; side < 2; ++side) {
            const double sign = side == 1 ? 1.0 : -1.0;
            for (const CoarseBin& bin : coarse[side]) {
                if (bin.Weight == 0) continue;
                double term;
                if (stream.RandomSign) {
                    const double x = theta * amplitude * bin.Largest;
                    if (stream.Exponential) {
                        if (x * x >= 1) return Infinity;
                        term = x * x / (1 - x * x);  // ½(1/(1 − x) + 1/(1 + x)) − 1
                    } else {
                        const double half = std::sinh(x / 2);
                        term = 2 * half * half;  // cosh x − 1
                    }
                } else {
                    const double direction = theta * sign;
                    const double x = direction * amplitude * (direction > 0 ? bin.Largest : bin.Smallest);
                    if (stream.Exponential) {
                        if (x >= 1) return Infinity;
                        term = x / (1 - x);
                    } else {
                        term = std::expm1(x);
                    }
                }
                k += bin.Weight * term;
                if (!(k < Infinity)) return Infinity;
            }
        }
        return k;
    };

    // θ from far below to far above the scales of the law; for the exponential law
    // also close under the pole at 1/(U·the largest |y| of each sign).
    const bool impulses = rate > 0 && stream.LargestY > 0;
    const double deviation = std::sqrt(expectedVariance + restVariance);
    const double impulseScale = amplitude * stream.LargestY;
    const double big = impulses ? std::max(deviation, impulseScale) : deviation;
    const double small = impulses ? std::min(deviation, impulseScale) : deviation;
    ChernoffTable table;
    std::vector<double>& thetas = table.Thetas;
    for (int j = 0; j < LogThetas; ++j)
        thetas.push_back(1e-3 / big * std::pow(1e6 * big / small, double(j) / (LogThetas - 1)));
    if (stream.Exponential && impulses) {
        for (int side = 0; side < 2; ++side) {
            double grows = 0;
            for (const CoarseBin& bin : coarse[side])
                if (bin.Weight > 0) grows = std::max(grows, bin.Largest);
            if (grows > 0)
                for (int j = 1; j <= PoleThetas; ++j)
                    thetas.push_back((1 - std::ldexp(1.0, -j)) / (amplitude * grows));
        }
    }
    std::sort(thetas.begin(), thetas.end());
    thetas.erase(std::unique(thetas.begin(), thetas.end()), thetas.end());
    for (const double theta : thetas) {
        table.Up.push_back(cumulant(theta));
        table.Down.push_back(cumulant(-theta));
    }
    return table;
}

// The lattice: N cells of width Δx, cell i centred on the node (FirstNode + i)·Δx.
struct Lattice {
    std::size_t Cells = 0;
    std::size_t Mask = 0;  // N − 1
    double Width = 0;      // Δx
    std::ptrdiff_t FirstNode = 0;

    std::size_t Index(double node) const {
        // m mod N for either sign of m (two's complement).
        return static_cast<std::size_t>(static_cast<std::int64_t>(node)) & Mask;
    }
    // Splits weight w at x between its two nodes, keeping w and w·x.
    void Split(std::vector<double>& nodes, double x, double weight) const {
        const double position = x / Width;
        const double node = std::floor(position);
        const double fraction = position - node;
        const std::size_t i = Index(node);
        nodes[i] += weight * (1 - fraction);
        nodes[(i + 1) & Mask] += weight * fraction;
    }
};

// Calls visit(x, w) for every value x = ±U·y(t) the fixed law adds, w its ν·dt:
// each sample as it stands, or, for a band-limited y, SubSamples values per sample
// interval on the cubic through the four samples around it (the peaks of y, where the
// fixed law's tail ends in a cliff, then err by y''·(Δt/16)²/2 instead of
// y''·(Δt/2)²/2). Values below a quarter cell are not visited: only the lattice's
// share is ever counted, the rest of the variance being the exact ∫y² less that share.
template <class Visit>
void ForEachFixedValue(const Stream& stream, double quarterCell, Visit&& visit) {
    const std::vector<double>& y = stream.Y->Samples;
    const std::size_t count = y.size();
    const double amplitude = stream.Amplitude;
    const int directions = stream.Directions();
    if (!stream.Y->BandLimited) {
        for (const double value : y) {
            if (amplitude * std::fabs(value) < quarterCell) continue;
            for (int d = 0; d < directions; ++d)
                visit(BothDirections[d] * amplitude * value, stream.DirectionWeight());
        }
        return;
    }
    const double weight = stream.DirectionWeight() / SubSamples;
    // Lagrange weights of the samples m − 1 … m + 2 at t = (k + ½)/SubSamples.
    std::array<std::array<double, 4>, SubSamples> lagrange{};
    for (int k = 0; k < SubSamples; ++k) {
        const double t = (k + 0.5) / SubSamples;
        lagrange[k] = {-t * (t - 1) * (t - 2) / 6, (t + 1) * (t - 1) * (t - 2) / 2,
                       -(t + 1) * t * (t - 2) / 2, (t + 1) * t * (t - 1) / 6};
    }
    // The four-point cubic stays within 1.25 times its largest sample.
    const double negligible = quarterCell / (1.25 * amplitude);
    for (std::size_t m = 0; m < count; ++m) {
        const double y0 = y[m == 0 ? count - 1 : m - 1];
        const double y1 = y[m];
        const double y2 = y[m + 1 < count ? m + 1 : m + 1 - count];
        const double y3 = y[m + 2 < count ? m + 2 : m + 2 - count];
        if (std::fabs(y0) < negligible && std::fabs(y1) < negligible && std::fabs(y2) < negligible &&
            std::fabs(y3) < negligible)
            continue;
        for (const std::array<double, 4>& w : lagrange) {
            const double value = amplitude * (w[0] * y0 + w[1] * y1 + w[2] * y2 + w[3] * y3);
            for (int d = 0; d < directions; ++d) visit(BothDirections[d] * value, weight);
        }
    }
}

// The exponential law's values: Exp(U·|y|) in the direction of y (and its mirror
// for a random sign) for every sample, the samples gathered in bins of FineBinWidth in
// ln|y| per sign, each bin two nodes that keep its weights' moments 0 … 3 (taken
// about the bin's lower edge in units of it, where they cancel least). Samples below
// a quarter cell are left out, as for the fixed law.
std::vector<LevyAtom> ExponentialAtoms(const Stream& stream, double quarterCell) {
    const double lowest = quarterCell / stream.Amplitude;
    std::vector<LevyAtom> atoms;
    if (!(stream.LargestY >= lowest)) return atoms;
    const int bins = static_cast<int>(std::ceil(std::log(stream.LargestY / lowest) / FineBinWidth)) + 1;
    std::vector<std::array<double, 4>> sums(2 * static_cast<std::size_t>(bins), {0, 0, 0, 0});
    std::vector<double> edges(static_cast<std::size_t>(bins));
    for (int j = 0; j < bins; ++j) edges[j] = stream.LargestY * std::exp(-(j + 1) * FineBinWidth);
    const double logLargest = std::log(stream.LargestY);
    const double binWidth = std::expm1(FineBinWidth);  // of a bin, in units of its lower edge
    const double weight = stream.SampleWeight;
    for (const double value : stream.Y->Samples) {
        const double magnitude = std::fabs(value);
        if (!(magnitude >= lowest)) continue;
        int j = std::clamp(static_cast<int>((logLargest - std::log(magnitude)) / FineBinWidth), 0, bins - 1);
        while (j > 0 && magnitude >= edges[j - 1]) --j;
        while (j + 1 < bins && magnitude < edges[j]) ++j;
        const double r = magnitude / edges[j] - 1;
        std::array<double, 4>& s = sums[2 * static_cast<std::size_t>(j) + (value > 0 ? 1 : 0)];
        s[0] += weight;
        s[1] += weight * r;
        s[2] += weight * r * r;
        s[3] += weight * r * r * r;
    }
    for (int j = 0; j < bins; ++j) {
        for (int side = 0; side < 2; ++side) {
            const std::array<double, 4>& s = sums[2 * static_cast<std::size_t>(j) + side];
            if (s[0] == 0) continue;
            const TwoNodes nodes = GaussNodes(s[0], s[1], s[2], s[3], 0, binWidth);
            for (int k = 0; k < nodes.Count; ++k) {
                const double scale = stream.Amplitude * edges[j] * (1 + nodes.Node[k]);
                for (int d = 0; d < stream.Directions(); ++d)
                    atoms.push_back({scale, stream.RandomSign ? nodes.Weight[k] / 2 : nodes.Weight[k],
                                     (side == 1 ? 1 : -1) * BothDirections[d]});
            }
        }
    }
    return atoms;
}

// Cell masses m ≥ 1 of Exp(s) split by hat functions onto the nodes:
// w·(4/a)·sinh²(a/2)·e^(−a·m), a = Δx/s (the node 0 takes the rest, which adds
// nothing). Runs of one direction start together at the node ±1, so four of them of
// like scale go down the lattice at once, the longest setting the pace.
void DepositExponentialRuns(std::vector<LevyAtom> runs, const Lattice& lattice, std::vector<double>& levy) {
    std::sort(runs.begin(), runs.end(), [](const LevyAtom& a, const LevyAtom& b) {
        return a.Direction != b.Direction ? a.Direction > b.Direction : a.Scale > b.Scale;
    });
    constexpr std::size_t Lanes = 4;
    const double cell = lattice.Width;
    for (std::size_t first = 0; first < runs.size();) {
        std::array<double, Lanes> value{};
        std::array<double, Lanes> ratio{};
        std::size_t lanes = 0;
        const LevyAtom& lead = runs[first];
        // Like scale: a lane far smaller than the lead would sink into subnormals.
        while (lanes < Lanes && first + lanes < runs.size() &&
               runs[first + lanes].Direction == lead.Direction &&
               runs[first + lanes].Scale * 8 > lead.Scale) {
            const LevyAtom& atom = runs[first + lanes];
            const double a = cell / atom.Scale;
            const double half = std::sinh(a / 2);
            ratio[lanes] = std::exp(-a);
            value[lanes] = atom.Weight * 4 * half * half / a * ratio[lanes];
            ++lanes;
        }
        first += lanes;
        // e^(−a·m) falls below RunEnd after ln(1/RunEnd)/a nodes.
        const auto length = static_cast<std::size_t>(std::min(
            std::ceil(-std::log(RunEnd) * lead.Scale / cell), 64.0 * static_cast<double>(lattice.Cells)));
        std::size_t i = lead.Direction > 0 ? 1 : lattice.Mask;
        const std::size_t step = lead.Direction > 0 ? 1 : lattice.Mask;  // +1 or −1 modulo N
        for (std::size_t count = 0; count < length; ++count) {
            levy[i] += (value[0] + value[1]) + (value[2] + value[3]);
            for (std::size_t lane = 0; lane < Lanes; ++lane) value[lane] *= ratio[lane];
            i = (i + step) & lattice.Mask;
        }
    }
}

// The Gaussian beside the lattice and the smallest impulse the lattice takes.
struct Smooth {
    double Mean = 0;
    double Variance = 0;
    double CutScale = 0;
    double Excess = 0;
};

// The cut: the smallest scale of impulse the lattice takes (Δx/4 times a power of
// two) that leaves the Gaussian a variance ≥ 0 once the lattice has its impulses with
// the spread the split adds; none leaves it so when σn and the small impulses are all
// finer than the lattice: then Δx/4, the Gaussian 0 and the excess reported.
Smooth ChooseCut(const std::array<BucketSums, CutCount + 1>& buckets, double quarterCell, double expectedMean,
                 double expectedVariance) {
    Smooth smooth;
    double onLattice = 0;
    for (int b = 1; b <= CutCount; ++b) onLattice += buckets[b].Square + buckets[b].Spread;
    int cut = 1;
    if (expectedVariance - onLattice < 0) {
        smooth.Excess = onLattice - expectedVariance;
        for (int c = 1; c < CutCount; ++c) {
            onLattice -= buckets[c].Square + buckets[c].Spread;
            if (expectedVariance - onLattice >= 0) {
                cut = c + 1;
                smooth.Excess = 0;
                break;
            }
        }
        if (smooth.Excess > 0) onLattice = expectedVariance + smooth.Excess;
    }
    double latticeMean = 0;
    for (int b = cut; b <= CutCount; ++b) latticeMean += buckets[b].Mean;
    smooth.Mean = expectedMean - latticeMean;
    smooth.Variance = std::max(0.0, expectedVariance - onLattice);
    smooth.CutScale = quarterCell * std::ldexp(1.0, cut - 1);
    return smooth;
}

// The cell masses: ln Φ at the lattice frequencies v_k = 2πk/(N·Δx) is the
// transform of the Lévy measure less its total, times the Gaussian's transform over
// the cells; one inverse transform gives the masses, node m at index m mod N.
std::vector<double> CellMasses(std::vector<double> levy, double levyTotal, const Smooth& smooth,
                               const Lattice& lattice) {
    const std::size_t n = lattice.Cells;
    const double cell = lattice.Width;
    std::vector<Complex> spectrum = ForwardRealFft(levy);
    levy = {};
    const double deviation = std::sqrt(smooth.Variance);
    const double frequencyScale = 2 * std::numbers::pi / (static_cast<double>(n) * cell);
    if (deviation >= ClosedFormGaussianCells * cell) {
        // Cell masses of N(μ, σ²) at the nodes: the density times a box of width Δx,
        // exp(−j·v·μ − σ²v²/2)·sinc(k/N); the aliases beyond ±π/Δx are below e^-79.
        for (std::size_t k = 0; k < spectrum.size(); ++k) {
            const double v = frequencyScale * static_cast<double>(k);
            const double magnitude = spectrum[k].real() - levyTotal - smooth.Variance * v * v / 2;
            // Beyond e^-745 the product is 0 in double; the Gaussian makes it so for most k.
            if (magnitude < -745) {
                spectrum[k] = 0;
                continue;
            }
            const double boxAngle = std::numbers::pi * static_cast<double>(k) / static_cast<double>(n);
            const double box = k == 0 ? 1.0 : std::sin(boxAngle) / boxAngle;
            spectrum[k] = std::polar(std::exp(magnitude) * box, spectrum[k].imag() - v * smooth.Mean);
        }
    } else {
        // Narrower than the closed form's reach: the Gaussian's cell masses themselves
        // (a split point for σ = 0), transformed.
        std::vector<double> kernel(n, 0.0);
        if (deviation > 0) {
            const double lowest = std::floor((smooth.Mean - 40 * deviation) / cell) - 1;
            const double highest = std::ceil((smooth.Mean + 40 * deviation) / cell) + 1;
            for (double node = lowest; node <= highest; ++node)
                kernel[lattice.Index(node)] +=
                    GaussianCellMass((node - 0.5) * cell, (node + 0.5) * cell, smooth.Mean, deviation);
        } else {
            lattice.Split(kernel, smooth.Mean, 1);
        }
        const std::vector<Complex> gaussian = ForwardRealFft(kernel);
        for (std::size_t k = 0; k < spectrum.size(); ++k)
            spectrum[k] = std::exp(spectrum[k] - levyTotal) * gaussian[k];
    }
    return InverseRealFft(spectrum, n);
}

}  // namespace

ImpulseDistribution::ImpulseDistribution(const ImpulseSource& source, const SampledInterference& interference,
                                         double noiseDeviation, const ImpulseDistributionOptions& options) {
    CheckImpulseSource(source);
    if (interference.Samples.empty() || !(Finite(interference.Step) && interference.Step > 0))
        throw std::invalid_argument("ImpulseDistribution: y needs samples and a positive step");
    for (const double value : interference.Samples)
        if (!Finite(value)) throw std::invalid_argument("ImpulseDistribution: a sample of y is not finite");
    if (!(Finite(interference.SquareIntegral) && interference.SquareIntegral >= 0) ||
        !Finite(interference.Integral))
        throw std::invalid_argument("ImpulseDistribution: the integrals of y must be finite, ∫y² ≥ 0");
    if (!(Finite(noiseDeviation) && noiseDeviation >= 0))
        throw std::invalid_argument("ImpulseDistribution: the noise deviation must be a number ≥ 0");
    if (options.LatticeSize > MaxLatticeSize)
        throw std::invalid_argument("ImpulseDistribution: more than 2^24 cells");
    if (!(options.WindowTail > 0 && options.WindowTail <= 1e-6))
        throw std::invalid_argument("ImpulseDistribution: the window's tail must lie in (0, 1e-6]");
    if (!(options.FloorRelative > 0 && options.FloorRelative <= 1e-3))
        throw std::invalid_argument("ImpulseDistribution: the floor must lie in (0, 1e-3]");

    Stream stream;
    stream.Rate = ImpulseRatePerMicrosecond(source);
    stream.Amplitude = source.Amplitude;
    stream.RandomSign = source.Polarity == ImpulsePolarity::RandomSign;
    stream.Exponential = source.Law == ImpulseAmplitudeLaw::Exponential;
    stream.SampleWeight = stream.Rate * interference.Step;
    stream.Y = &interference;
    for (const double value : interference.Samples)
        stream.LargestY = std::max(stream.LargestY, std::fabs(value));
    const double meanSigned = MeanSignedImpulseAmplitude(source);
    const double meanSquare = MeanSquareImpulseAmplitude(source);
    const double noiseVariance = noiseDeviation * noiseDeviation;
    expectedMean_ = stream.Rate * meanSigned * interference.Integral;
    expectedVariance_ = stream.Rate * meanSquare * interference.SquareIntegral + noiseVariance;
    const bool impulses = stream.Rate > 0 && stream.LargestY > 0;
    if (!impulses && noiseVariance == 0) {
        pointMass_ = true;
        mean_ = expectedMean_;
        return;
    }

    // The window: N cells from the Chernoff bounds of WindowTail on either side.
    double gridSquare = 0;
    ChernoffTable chernoff =
        MakeChernoffTable(stream, meanSigned, meanSquare, noiseVariance, expectedVariance_, &gridSquare);
    diagnostics_.GridSquareMismatch =
        interference.SquareIntegral > 0
            ? (gridSquare - interference.SquareIntegral) / interference.SquareIntegral
            : 0;
    const double logTail = std::log(options.WindowTail);
    double high = Infinity;
    double low = -Infinity;
    for (std::size_t j = 0; j < chernoff.Thetas.size(); ++j) {
        high = std::min(high, (chernoff.Up[j] - logTail) / chernoff.Thetas[j]);
        low = std::max(low, -(chernoff.Down[j] - logTail) / chernoff.Thetas[j]);
    }
    thetas_ = std::move(chernoff.Thetas);
    cumulantsUp_ = std::move(chernoff.Up);
    cumulantsDown_ = std::move(chernoff.Down);
    Lattice lattice;
    lattice.Cells = NextPowerOfTwo(std::max(options.LatticeSize, MinLatticeSize));
    lattice.Mask = lattice.Cells - 1;
    lattice.Width = (high - low) / static_cast<double>(lattice.Cells - 2);
    lattice.FirstNode = static_cast<std::ptrdiff_t>(std::floor(low / lattice.Width));
    const std::size_t n = lattice.Cells;
    const double cell = lattice.Width;
    const double quarterCell = cell / 4;
    cellWidth_ = cell;
    firstCentre_ = static_cast<double>(lattice.FirstNode) * cell;

    // What each scale of impulse would bring to the lattice, the cut, the deposit.
    std::array<BucketSums, CutCount + 1> buckets{};
    std::vector<LevyAtom> atoms;
    if (impulses && !stream.Exponential) {
        ForEachFixedValue(stream, quarterCell, [&](double x, double weight) {
            BucketSums& sums = buckets[BucketOf(std::fabs(x), quarterCell)];
            const double position = x / cell;
            const double fraction = position - std::floor(position);
            sums.Mean += weight * x;
            sums.Square += weight * x * x;
            sums.Spread += weight * cell * cell * fraction * (1 - fraction);
        });
    } else if (impulses) {
        atoms = ExponentialAtoms(stream, quarterCell);
        for (const LevyAtom& atom : atoms) {
            BucketSums& sums = buckets[BucketOf(atom.Scale, quarterCell)];
            sums.Mean += atom.Weight * atom.Direction * atom.Scale;
            sums.Square += atom.Weight * 2 * atom.Scale * atom.Scale;
            sums.Spread += atom.Weight * ExponentialSplitSpread(atom.Scale, cell / atom.Scale);
        }
    }
    const Smooth smooth = ChooseCut(buckets, quarterCell, expectedMean_, expectedVariance_);
    std::vector<double> levy(n, 0.0);
    if (impulses && !stream.Exponential) {
        ForEachFixedValue(stream, quarterCell, [&](double x, double weight) {
            if (std::fabs(x) >= smooth.CutScale) lattice.Split(levy, x, weight);
        });
    } else if (impulses) {
        std::erase_if(atoms, [&](const LevyAtom& atom) { return atom.Scale < smooth.CutScale; });
        DepositExponentialRuns(std::move(atoms), lattice, levy);
    }
    levy[0] = 0;  // a value 0 adds nothing: exp(j·v·0) − 1 = 0
    double levyTotal = 0;
    for (const double weight : levy) levyTotal += weight;

    cells_ = CellMasses(std::move(levy), levyTotal, smooth, lattice);
    // Node m is cell m − FirstNode of the window.
    std::rotate(cells_.begin(),
                cells_.begin() + static_cast<std::ptrdiff_t>(lattice.Index(double(lattice.FirstNode))),
                cells_.end());

    // Moments of the cells, the floor, and the tails from either end.
    double largest = 0;
    double noise = 0;
    double sum = 0;
    double first = 0;
    for (std::size_t i = 0; i < n; ++i) {
        largest = std::max(largest, cells_[i]);
        noise = std::max(noise, -cells_[i]);
        sum += cells_[i];
        first += cells_[i] * static_cast<double>(i);
    }
    // About the window's first centre, in cells, where the sums cancel least.
    const double meanCell = first / sum;
    double second = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double d = static_cast<double>(i) - meanCell;
        second += cells_[i] * d * d;
    }
    mean_ = firstCentre_ + meanCell * cell;
    variance_ = second / sum * cell * cell;
    const double cellFloor = std::max(options.FloorRelative * largest, 4 * noise);
    firstResolved_ = 0;
    while (firstResolved_ < static_cast<std::ptrdiff_t>(n) && cells_[firstResolved_] < cellFloor)
        ++firstResolved_;
    lastResolved_ = static_cast<std::ptrdiff_t>(n) - 1;
    while (lastResolved_ >= 0 && cells_[lastResolved_] < cellFloor) --lastResolved_;
    // The tails sum every cell as it came, noise included, from the far end (so each
    // partial sum is accurate to n·ε of itself): the noise is as often negative as
    // positive, while leaving out the law's own mass beyond the floor would bias every
    // tail by it.
    above_.assign(n + 1, 0.0);
    below_.assign(n + 1, 0.0);
    double run = 0;
    for (std::size_t i = n; i-- > 0;) {
        run += cells_[i];
        above_[i] = std::max(0.0, run);
    }
    run = 0;
    for (std::size_t i = 0; i < n; ++i) {
        run += cells_[i];
        below_[i + 1] = std::max(0.0, run);
    }
    smooth_ = std::sqrt(smooth.Variance) >= SmoothCells * cell;

    diagnostics_.CellWidth = cell;
    diagnostics_.WindowLow = firstCentre_ - cell / 2;
    diagnostics_.WindowHigh = firstCentre_ + (static_cast<double>(n) - 0.5) * cell;
    diagnostics_.Cells = n;
    diagnostics_.LatticeRate = levyTotal;
    diagnostics_.SmoothMean = smooth.Mean;
    diagnostics_.SmoothDeviation = std::sqrt(smooth.Variance);
    diagnostics_.VarianceExcess = smooth.Excess;
    diagnostics_.CellFloor = cellFloor;
}

double ImpulseDistribution::CellCentre(std::ptrdiff_t cell) const {
    return firstCentre_ + static_cast<double>(cell) * cellWidth_;
}

bool ImpulseDistribution::Rough(std::ptrdiff_t cell, double value) const {
    // A law with no Gaussian part a few cells wide may hold structure finer than a
    // cell (atoms, the spike of no impulse at all); it shows as a kink in the cell
    // masses, and the interpolation within the threshold's cell is then a guess worth
    // up to about an eighth of the kink.
    if (smooth_) return false;
    const auto n = static_cast<std::ptrdiff_t>(cells_.size());
    const auto at = [&](std::ptrdiff_t i) { return i < 0 || i >= n ? 0.0 : cells_[i]; };
    const double kink = std::fabs(at(cell + 1) - 2 * at(cell) + at(cell - 1));
    return kink / 8 > NegligibleShare * value;
}

double ImpulseDistribution::PointDensity(std::ptrdiff_t cell) const {
    const auto n = static_cast<std::ptrdiff_t>(cells_.size());
    const auto at = [&](std::ptrdiff_t i) { return i < 0 || i >= n ? 0.0 : cells_[i]; };
    return (at(cell) - (at(cell + 1) - 2 * at(cell) + at(cell - 1)) / 24) / cellWidth_;
}

BoundedValue ImpulseDistribution::Density(double x) const {
    if (pointMass_) return BoundedValue::Of(x == mean_ ? Infinity : 0.0, true);
    const double position = (x - firstCentre_) / cellWidth_;
    const auto n = static_cast<std::ptrdiff_t>(cells_.size());
    const double rounded = std::floor(position + 0.5);
    if (!(rounded >= 0 && rounded < static_cast<double>(n))) return BoundedValue::Of(0.0, false);
    const auto containing = static_cast<std::ptrdiff_t>(rounded);
    const double floorDensity = diagnostics_.CellFloor / cellWidth_;
    if (cells_[containing] < diagnostics_.CellFloor) return BoundedValue::Of(floorDensity, false);
    if (!smooth_) return BoundedValue::Of(std::max(0.0, cells_[containing] / cellWidth_), true);
    // Cubic through the four cell centres around x.
    const auto left = static_cast<std::ptrdiff_t>(std::floor(position));
    const double t = position - static_cast<double>(left);
    const double p0 = PointDensity(left - 1);
    const double p1 = PointDensity(left);
    const double p2 = PointDensity(left + 1);
    const double p3 = PointDensity(left + 2);
    const double lagrange = -p0 * t * (t - 1) * (t - 2) / 6 + p1 * (t + 1) * (t - 1) * (t - 2) / 2 -
                            p2 * (t + 1) * t * (t - 2) / 2 + p3 * (t + 1) * t * (t - 1) / 6;
    return BoundedValue::Of(std::max(0.0, lagrange), true);
}

double ImpulseDistribution::LogChernoffAbove(double threshold) const {
    double best = 0;
    for (std::size_t j = 0; j < thetas_.size(); ++j)
        best = std::min(best, cumulantsUp_[j] - thetas_[j] * threshold);
    return best;
}

double ImpulseDistribution::LogChernoffBelow(double threshold) const {
    double best = 0;
    for (std::size_t j = 0; j < thetas_.size(); ++j)
        best = std::min(best, cumulantsDown_[j] + thetas_[j] * threshold);
    return best;
}

double ImpulseDistribution::ChernoffAbove(double threshold) const {
    if (pointMass_) return threshold < mean_ ? 1.0 : 0.0;
    return std::exp(LogChernoffAbove(threshold));
}

double ImpulseDistribution::ChernoffBelow(double threshold) const {
    if (pointMass_) return threshold > mean_ ? 1.0 : 0.0;
    return std::exp(LogChernoffBelow(threshold));
}

BoundedValue ImpulseDistribution::TailBound(double logChernoff, double lastTail) const {
    const double log10 =
        std::min(logChernoff / std::numbers::ln10, lastTail > 0 ? std::log10(lastTail) : 0.0);
    return {std::min(std::exp(logChernoff), lastTail), false, log10};
}

namespace {

// Between the tail values at a cell's two edges: along a straight line in the
// logarithm where both are positive, straight otherwise.
double InterpolateTail(double atLower, double atUpper, double fraction) {
    if (atLower > 0 && atUpper > 0) return atLower * std::pow(atUpper / atLower, fraction);
    return atLower + (atUpper - atLower) * fraction;
}

}  // namespace

BoundedValue ImpulseDistribution::ProbabilityAbove(double threshold) const {
    if (pointMass_) return BoundedValue::Of(threshold < mean_ ? 1.0 : 0.0, true);
    // Edge i (the lower edge of cell i) at position i in units of cells.
    const double position = (threshold - firstCentre_) / cellWidth_ + 0.5;
    if (position < 0) return BoundedValue::Of(above_[0], true);
    const double edge = std::floor(position);
    if (edge > static_cast<double>(lastResolved_) || lastResolved_ < 0) {
        return TailBound(LogChernoffAbove(threshold), lastResolved_ >= 0 ? above_[lastResolved_] : 1.0);
    }
    const auto i = static_cast<std::ptrdiff_t>(edge);
    const double value = InterpolateTail(above_[i], above_[i + 1], position - edge);
    if (Rough(i, value)) return BoundedValue::Of(above_[i], false);
    return BoundedValue::Of(value, true);
}

BoundedValue ImpulseDistribution::ProbabilityBelow(double threshold) const {
    if (pointMass_) return BoundedValue::Of(threshold > mean_ ? 1.0 : 0.0, true);
    const double position = (threshold - firstCentre_) / cellWidth_ + 0.5;
    const auto n = static_cast<std::ptrdiff_t>(cells_.size());
    if (position >= static_cast<double>(n)) return BoundedValue::Of(below_[n], true);
    const double edge = std::floor(position);
    if (edge < static_cast<double>(firstResolved_) || lastResolved_ < 0) {
        return TailBound(LogChernoffBelow(threshold), lastResolved_ >= 0 ? below_[firstResolved_ + 1] : 1.0);
    }
    const auto i = static_cast<std::ptrdiff_t>(edge);
    const double value = InterpolateTail(below_[i], below_[i + 1], position - edge);
    if (Rough(i, value)) return BoundedValue::Of(below_[i + 1], false);
    return BoundedValue::Of(value, true);
}

namespace {

// An unresolved bound is negligible beside a resolved value only below 1e-3 of it,
// compared as logarithms so that an underflowed bound still counts, and never beside
// a resolved 0.
bool Negligible(const BoundedValue& bound, const BoundedValue& resolved) {
    return bound.Log10 < std::log10(NegligibleShare) + resolved.Log10;
}

BoundedValue AddBounded(const BoundedValue& a, const BoundedValue& b) {
    const double log10 = Log10Sum(a.Log10, b.Log10);
    if (a.Resolved == b.Resolved) return {a.Value + b.Value, a.Resolved, log10};
    const BoundedValue& resolved = a.Resolved ? a : b;
    const BoundedValue& bound = a.Resolved ? b : a;
    return {resolved.Value + bound.Value, Negligible(bound, resolved), log10};
}

}  // namespace

BoundedValue ImpulseDistribution::AmplitudeProbability(double level) const {
    if (level < 0) return BoundedValue::Of(1.0, true);
    return AddBounded(ProbabilityAbove(level), ProbabilityBelow(-level));
}

double ImpulseDistribution::HalfRange(double probability) const {
    if (!(probability > 0 && probability < 1))
        throw std::invalid_argument("ImpulseDistribution::HalfRange: the probability must lie in (0, 1)");
    if (pointMass_) return std::fabs(mean_);
    if (AmplitudeProbability(0).Value <= probability) return 0;
    double low = 0;
    double high = std::max(std::fabs(diagnostics_.WindowLow), std::fabs(diagnostics_.WindowHigh));
    while (AmplitudeProbability(high).Value > probability) high *= 2;
    while (high - low > 1e-3 * cellWidth_) {
        const double middle = (low + high) / 2;
        if (middle <= low || middle >= high) break;
        (AmplitudeProbability(middle).Value > probability ? low : high) = middle;
    }
    return high;
}

ImpulseLawTable TabulateImpulseLaw(const ImpulseDistribution& law, double halfRange, int points) {
    if (!(Finite(halfRange) && halfRange > 0) || points < 2)
        throw std::invalid_argument("TabulateImpulseLaw: the table needs X > 0 and at least two points");
    ImpulseLawTable table;
    const double step = 2 * halfRange / (points - 1);
    for (int j = 0; j < points; ++j) {
        // (2j − (M − 1))/(M − 1)·X: exactly ±X at the ends, 0 in the middle of an odd
        // M, and symmetric.
        const double x =
            halfRange * static_cast<double>(2 * j - (points - 1)) / static_cast<double>(points - 1);
        table.Points.push_back(x);
        table.Density.push_back(law.Density(x));
        // The bin's mass as the difference of the tails on the side of x, where they
        // are small and hold their digits; a tail that is only a bound bounds the mass.
        const bool right = x >= law.Mean();
        const BoundedValue inner =
            right ? law.ProbabilityAbove(x - step / 2) : law.ProbabilityBelow(x + step / 2);
        const BoundedValue outer =
            right ? law.ProbabilityAbove(x + step / 2) : law.ProbabilityBelow(x - step / 2);
        const double mass = std::max(0.0, inner.Value - (outer.Resolved ? outer.Value : 0.0));
        table.BinDensity.push_back(BoundedValue::Of(mass / step, inner.Resolved && outer.Resolved));
        table.Amplitude.push_back(law.AmplitudeProbability(x));
    }
    return table;
}

BoundedValue DecisionErrorProbability(const ImpulseDistribution& interference, LineCode code,
                                      const LevelProbabilities& levels, double peak) {
    if (!(Finite(peak) && peak > 0))
        throw std::invalid_argument("DecisionErrorProbability: the peak h0 must be a positive number");
    BoundedValue total = BoundedValue::Of(0, true);
    BoundedValue unresolved = BoundedValue::Of(0, true);
    const auto add = [&](double weight, const BoundedValue& tail) {
        if (weight == 0) return;
        BoundedValue& sum = tail.Resolved ? total : unresolved;
        sum.Value += weight * tail.Value;
        sum.Log10 = Log10Sum(sum.Log10, std::log10(weight) + tail.Log10);
        if (!tail.Resolved) unresolved.Resolved = false;
    };
    if (code == LineCode::PolarNrz) {
        add(levels.Plus, interference.ProbabilityBelow(-peak));
        add(levels.Minus, interference.ProbabilityAbove(peak));
    } else {
        const BoundedValue up = interference.ProbabilityAbove(peak / 2);
        const BoundedValue down = interference.ProbabilityBelow(-peak / 2);
        add(levels.Zero, AddBounded(up, down));
        add(levels.Plus, down);
        add(levels.Minus, up);
    }
    if (unresolved.Resolved) return total;
    return {total.Value + unresolved.Value, Negligible(unresolved, total),
            Log10Sum(total.Log10, unresolved.Log10)};
}

}  // namespace model
