#pragma once
// Discrete Fourier transforms of real sequences, the convention NumPy's rfft and
// irfft use, so a reader can check a result against a few lines of Python:
//
//   forward  X_k = Σ_{m=0}^{n−1} x_m · exp(−2πi·k·m/n),         k = 0 … n/2
//   inverse  x_m = (1/n) · Σ_{k=0}^{n−1} X_k · exp(+2πi·k·m/n),  X_{n−k} = conj X_k
//
// Any n ≥ 2 works; powers of two are fastest. Double precision, no exceptions but
// std::bad_alloc and std::invalid_argument for a size that does not match.

#include <complex>
#include <cstddef>
#include <span>
#include <vector>

namespace model {

using Complex = std::complex<double>;

// The n/2 + 1 coefficients X_0 … X_{n/2} of the real sequence x (n = x.size() ≥ 2).
std::vector<Complex> ForwardRealFft(std::span<const double> x);

// The n real samples of the sequence whose coefficients X_0 … X_{n/2} are given
// (halfSpectrum.size() must be n/2 + 1); the imaginary parts of X_0 and, for even
// n, X_{n/2} are ignored, as a real sequence has none.
std::vector<double> InverseRealFft(std::span<const Complex> halfSpectrum, std::size_t n);

// The smallest power of two not below n (n ≤ 2^62).
std::size_t NextPowerOfTwo(std::size_t n);

}  // namespace model
