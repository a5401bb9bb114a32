#pragma once
// The encoders of the line codes written from their coding rules, bits in, symbols
// out, for the tests and the benchmark to hold the model's Markov chains against:
// nothing here knows the chains. Seeded: the same seed gives the same bits on every
// platform (SplitMix64, a generator small enough to stay cheap in the unoptimised
// sanitizer build, where the tests draw millions of bits). The loops index plain
// arrays for the same reason.

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "model/LineCode.h"

namespace testsupport {

// SplitMix64 (Steele, Lea and Flood 2014): passes BigCrush, one state word.
class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t operator()() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

// n bits, each 1 with probability p (a uniform double of 53 bits below p).
inline std::vector<int> RandomBits(std::size_t n, double p, std::uint64_t seed) {
    SplitMix64 random(seed);
    std::vector<int> bits(n);
    int* out = bits.data();
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<double>(random() >> 11) * 0x1p-53 < p ? 1 : 0;
    return bits;
}

// Polar NRZ: one → +1, zero → −1.
inline std::vector<int> EncodePolarNrz(std::span<const int> bits) {
    std::vector<int> symbols(bits.size());
    const int* in = bits.data();
    int* out = symbols.data();
    for (std::size_t n = 0; n < bits.size(); ++n) out[n] = in[n] != 0 ? +1 : -1;
    return symbols;
}

// AMI: zero → 0, each one the polarity opposite to the one before; lastMark is
// the polarity of the mark before the first bit.
inline std::vector<int> EncodeAmi(std::span<const int> bits, int lastMark = -1) {
    std::vector<int> symbols(bits.size());
    const int* in = bits.data();
    int* out = symbols.data();
    for (std::size_t n = 0; n < bits.size(); ++n) {
        if (in[n] != 0) lastMark = -lastMark;
        out[n] = in[n] != 0 ? lastMark : 0;
    }
    return symbols;
}

// HDB3, the whole sequence at once: ones are marks alternating in polarity; the
// fourth zero of a run becomes a violation V of the polarity of the last pulse
// (mark, B or V), and when the marks since the last violation are even in number
// the first zero of the run becomes B, the alternating mark, first. The encoder
// starts after a pulse of polarity lastPulse with marksSinceViolation marks since
// the last violation. A run of fewer than four zeros at the end stays zeros.
inline std::vector<int> EncodeHdb3(std::span<const int> bits, int lastPulse = -1,
                                   int marksSinceViolation = 0) {
    std::vector<int> symbols(bits.size());
    const int* in = bits.data();
    int* out = symbols.data();
    int zerosInRun = 0;
    for (std::size_t n = 0; n < bits.size(); ++n) {
        if (in[n] != 0) {
            lastPulse = -lastPulse;
            out[n] = lastPulse;
            ++marksSinceViolation;
            zerosInRun = 0;
            continue;
        }
        out[n] = 0;
        if (++zerosInRun < 4) continue;
        if (marksSinceViolation % 2 == 0) {
            lastPulse = -lastPulse;
            out[n - 3] = lastPulse;  // B, decided only now
        }
        out[n] = lastPulse;  // V
        marksSinceViolation = 0;
        zerosInRun = 0;
    }
    return symbols;
}

// `count` symbols of the code from random bits of mark probability p.
inline std::vector<int> SimulateLineCode(model::LineCode code, std::size_t count, double p,
                                         std::uint64_t seed) {
    const std::vector<int> bits = RandomBits(count, p, seed);
    switch (code) {
        case model::LineCode::PolarNrz:
            return EncodePolarNrz(bits);
        case model::LineCode::Ami:
            return EncodeAmi(bits);
        case model::LineCode::Hdb3:
            return EncodeHdb3(bits);
    }
    throw std::invalid_argument("SimulateLineCode: unknown line code");
}

}  // namespace testsupport
