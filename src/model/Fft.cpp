#include "model/Fft.h"

#include <stdexcept>
#include <unsupported/Eigen/FFT>

namespace model {

namespace {

// Eigen's FFT keeps its plans (twiddles) per size, so one object serves every call
// of a thread. With HalfSpectrum its real forward transform writes X_0 … X_{n/2}
// only (without it, all n, past the end of a half-spectrum buffer).
Eigen::FFT<double>& Transformer() {
    thread_local Eigen::FFT<double> fft = [] {
        Eigen::FFT<double> made;
        made.SetFlag(Eigen::FFT<double>::HalfSpectrum);
        return made;
    }();
    return fft;
}

}  // namespace

std::vector<Complex> ForwardRealFft(std::span<const double> x) {
    if (x.size() < 2) throw std::invalid_argument("ForwardRealFft: fewer than two samples");
    const std::size_t n = x.size();
    if (n % 4 == 0) {
        std::vector<Complex> spectrum(n / 2 + 1);
        Transformer().fwd(spectrum.data(), x.data(), static_cast<Eigen::Index>(n));
        return spectrum;
    }
    // Eigen 3.4's real transform takes sizes that are multiples of 4 only (its other
    // path reads the real input as complex); any other size goes the complex way.
    std::vector<Complex> input(x.begin(), x.end());
    std::vector<Complex> spectrum(n);
    Transformer().fwd(spectrum.data(), input.data(), static_cast<Eigen::Index>(n));
    spectrum.resize(n / 2 + 1);
    return spectrum;
}

std::vector<double> InverseRealFft(std::span<const Complex> halfSpectrum, std::size_t n) {
    if (n < 2 || halfSpectrum.size() != n / 2 + 1)
        throw std::invalid_argument("InverseRealFft: the spectrum does not match the size");
    std::vector<Complex> spectrum(halfSpectrum.begin(), halfSpectrum.end());
    spectrum[0] = Complex(spectrum[0].real(), 0);
    if (n % 2 == 0) spectrum[n / 2] = Complex(spectrum[n / 2].real(), 0);
    std::vector<double> samples(n);
    if (n % 4 == 0) {
        Transformer().inv(samples.data(), spectrum.data(), static_cast<Eigen::Index>(n));
        return samples;
    }
    spectrum.resize(n);
    for (std::size_t k = n / 2 + 1; k < n; ++k) spectrum[k] = std::conj(spectrum[n - k]);
    std::vector<Complex> complexSamples(n);
    Transformer().inv(complexSamples.data(), spectrum.data(), static_cast<Eigen::Index>(n));
    for (std::size_t m = 0; m < n; ++m) samples[m] = complexSamples[m].real();
    return samples;
}

std::size_t NextPowerOfTwo(std::size_t n) {
    std::size_t power = 1;
    while (power < n) power <<= 1;
    return power;
}

}  // namespace model
