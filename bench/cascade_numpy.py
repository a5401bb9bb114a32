#!/usr/bin/env python3
"""The pulse at the decision device of the demo's section as an engineer would
compute it with NumPy and SciPy, in the same steps as Quellin's model: the peak on
a coarse grid by FFT and then by a bounded scalar minimisation of the direct Fourier
sum (Gauss-Legendre nodes, vectorised), the samples at the decision instants by the
inverse FFT of the spectrum folded onto one symbol rate, the window doubled until
they move by less than 1e-7 of U0*d, with the aliases of the cable's t^(-3/2) tail
taken off, and the zero-forcing taps by numpy.linalg.solve.

The section is that of bench/CascadeBench.cpp: E1 (2.37 V, half-width pulses,
2.048 Mbaud) on 2.2 km of coaxial pair (8.9 dB/km at 1 MHz), an equaliser built for
2.0 km with five taps, the sampling instant 0.1 T after the peak, roll-off 0.5.
Prints the median time of one pulse in ms, wall and CPU, over REPEATS runs in this
process (imports and start-up left out) on the first line, then h0, t_s and the 41
ISI samples, one to a line.

Usage: cascade_numpy.py [REPEATS]
"""
import math
import sys
import time

import numpy as np
from scipy import optimize, special

U0, D, RATE, ALPHA, TAPS, EPSILON, SPAN = 2.37, 0.5, 2.048, 0.5, 5, 0.1, 20
T = 1 / RATE
SCALE = U0 * D


def skin_constant(length_km):
    return 8.9 * length_km / (20 * math.log10(math.e) * math.sqrt(math.pi * 1.0))


DELTA_K = skin_constant(2.2) - skin_constant(2.0)
BAND = (1 + ALPHA) * RATE / 2
TAIL = SCALE * T * DELTA_K / (2 * math.sqrt(math.pi))


def raised_cosine(f):
    offset = np.abs(f) - RATE / 2
    half = ALPHA * RATE / 2
    return np.where(offset <= -half, 1.0,
                    np.where(offset >= half, 0.0, 0.5 * (1 - np.sin(math.pi * offset / (ALPHA * RATE)))))


def spectrum(f):
    """X(f) before the taps, Hermitian; 0 beyond the band."""
    root = np.sqrt(math.pi * np.abs(f))
    x = SCALE * T * raised_cosine(f) * np.exp(-DELTA_K * root * (1 + 1j))
    return np.where(f >= 0, x, np.conj(x))


def samples(start, per_symbol, count):
    """x(start + m T/per_symbol), m = 0 ... count-1 (periodic), folded, inverted, tail aliases off."""
    period = per_symbol * RATE
    f = np.arange(count // 2 + 1) * (period / count)
    y = np.where(f <= BAND, spectrum(f), 0) * np.exp(2j * math.pi * f * start)
    image = f - period
    y = y + np.where(-image <= BAND, spectrum(image), 0) * np.exp(2j * math.pi * image * start)
    x = np.fft.irfft(y, count) * period
    window = count / period
    m = np.arange(count)
    t = start + np.where(m < count // 2, m, m - count) / period
    # Sum over i >= 1 of (t + i W)^(-3/2): ten terms and Euler-Maclaurin.
    q = 1 + t / window
    alias = sum((q + i) ** -1.5 for i in range(10))
    z = q + 10
    alias = alias + 2 * z ** -0.5 + 0.5 * z ** -1.5 + 0.125 * z ** -2.5 - (1.5 * 2.5 * 3.5 / 720) * z ** -4.5
    return x - TAIL * alias * window ** -1.5


def converged(start, reach):
    symbols = 1024
    previous = samples(start, 1, symbols)
    while True:
        symbols *= 2
        nxt = samples(start, 1, symbols)
        idx = np.arange(-reach, reach + 1)
        if np.max(np.abs(nxt[idx] - previous[idx])) <= 1e-7 * SCALE:
            return nxt
        previous = nxt


NODES, WEIGHTS = np.polynomial.legendre.leggauss(20)


def direct(t):
    """2 Re of the Fourier integral over [0, B]: u^2 substitution on the pass band."""
    pass_edge = (1 - ALPHA) * RATE / 2
    total = 0.0
    panels = 2 + math.ceil(4 * pass_edge * abs(t))
    edges = np.linspace(0, 1, panels + 1)
    for a, b in zip(edges[:-1], edges[1:]):
        s = (a + b) / 2 + (b - a) / 2 * NODES
        f = pass_edge * s * s
        total += np.sum(WEIGHTS * (b - a) / 2 * spectrum(f) * np.exp(2j * math.pi * f * t) * 2 * pass_edge * s)
    panels = 2 + math.ceil(2 * (BAND - pass_edge) * abs(t))
    edges = np.linspace(pass_edge, BAND, panels + 1)
    for a, b in zip(edges[:-1], edges[1:]):
        f = (a + b) / 2 + (b - a) / 2 * NODES
        total += np.sum(WEIGHTS * (b - a) / 2 * spectrum(f) * np.exp(2j * math.pi * f * t))
    return 2 * total.real


def pulse():
    step = T / 8
    grid = samples(0, 8, 64 * 8)
    m = np.arange(-64, 65)
    best = int(m[np.argmax(grid[m])])
    found = optimize.minimize_scalar(lambda t: -direct(t), bounds=(best * step - step, best * step + step),
                                     method="bounded", options={"xatol": 1e-12 * T})
    sampling = found.x + EPSILON * T
    half = (TAPS - 1) // 2
    pre = converged(sampling, SPAN + 2 * half)
    pre = np.where(np.abs(pre) <= 1e-6 * abs(pre[0]), 0, pre)
    system = np.array([[pre[n - k] for k in range(-half, half + 1)] for n in range(-half, half + 1)])
    right = np.zeros(TAPS)
    right[half] = pre[0]
    taps = np.linalg.solve(system, right)
    x = np.array([sum(taps[k + half] * pre[n - k] for k in range(-half, half + 1)) for n in range(-SPAN, SPAN + 1)])
    h0 = x[SPAN]
    x = np.where(np.abs(x) <= 1e-6 * abs(h0), 0, x)
    x[SPAN] = h0
    return h0, sampling, x


def main():
    repeats = int(sys.argv[1]) if len(sys.argv) > 1 else 21
    walls, cpus = [], []
    for _ in range(repeats):
        wall, cpu = time.perf_counter(), time.process_time()
        h0, sampling, x = pulse()
        walls.append((time.perf_counter() - wall) * 1e3)
        cpus.append((time.process_time() - cpu) * 1e3)
    print(f"{np.median(walls):.6f} {np.median(cpus):.6f}")
    print(f"{h0:.17g}\n{sampling:.17g}")
    for value in x:
        print(f"{value:.17g}")


if __name__ == "__main__":
    main()
