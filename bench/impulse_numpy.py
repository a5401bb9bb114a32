#!/usr/bin/env python3
"""The impulse interference as an engineer would script it with NumPy and SciPy: the
same inputs and the same method as bench/ImpulseBench.cpp (model/ImpulseDistribution),
vectorised wherever NumPy allows, so that the two can be timed against each other.

  1. y(t) of a raised-cosine equaliser (roll-off 1/2 at 2.048 MHz) for an impulse of
     time constant 0.244 us, by one inverse FFT of 2^16 points;
  2. the law of the interference at the decision instant on a lattice of 2^16 cells,
     for the fixed and the exponential amplitude law (random sign, 5e4 impulses per
     second, sigma_n = 0.01 V): the Chernoff window, the histogram of y laid on the
     lattice, ln Phi by one real FFT, the law by one inverse FFT, the tails;
  3. sigma_imp over the sweep of 199 equalisers of bench/ImpulseBench.cpp, each by
     scipy.integrate.quad.

--check prints the figures `impulse_bench --check` prints; --time R times each of the
two laws and the sweep R times in process and prints the medians (CPU and wall, ms)
as one JSON line.

Usage: impulse_numpy.py [--check] [--time R]
"""
import argparse
import json
import math
import statistics
import time

import numpy as np
from scipy import integrate

RATE = 2.048
TAU = 0.244
NOISE = 0.01
CELLS = 1 << 16
SWEEP = 199

# ImpulseDistribution's constants.
FINE_BIN = 1.0 / 32
COARSE_BINS = 80
CUT_COUNT = 8
SUB_SAMPLES = 8
RUN_END = 1e-18
WINDOW_TAIL = 1e-18


def raised_cosine(alpha, f):
    x = np.abs(f)
    rising = 0.5 * (1 - np.sin(np.pi * (x - RATE / 2) / (alpha * RATE)))
    return np.where(x <= (1 - alpha) * RATE / 2, 1.0, np.where(x >= (1 + alpha) * RATE / 2, 0.0, rising))


def square_integral(tau, weight, edges):
    """2 * integral of tau^2 |E|^2 / (1 + (2 pi f tau)^2) over the pieces."""
    total = 0.0
    for a, b in zip(edges[:-1], edges[1:]):
        total += integrate.quad(lambda f: tau * tau * weight(f) / (1 + (2 * np.pi * f * tau) ** 2), a, b,
                                epsabs=0, epsrel=1e-11, limit=200)[0]
    return 2 * total


def interference():
    """y on 2^16 samples from t = -N/2 dt, and its two integrals (InterferenceAtDecision)."""
    band = 0.75 * RATE
    band_points = 2048
    n = 2 * 16 * band_points
    df = band / band_points
    f = np.arange(band_points + 1) * df
    f[-1] = band
    spectrum = np.zeros(n // 2 + 1, dtype=complex)
    spectrum[:band_points + 1] = TAU / (1 + 2j * np.pi * f * TAU) * raised_cosine(0.5, f)
    y = np.roll(n * df * np.fft.irfft(spectrum, n), n // 2)
    square = square_integral(TAU, lambda x: float(raised_cosine(0.5, x)) ** 2, [0, 0.25 * RATE, band])
    return y, 1 / (n * df), spectrum[0].real, square


def exponential_spread(scale, a):
    """What splitting Exp(s) onto nodes of width a*s adds to its second moment."""
    small = a < 0.05
    series = np.zeros_like(a)
    power = a * a
    factorial = 2.0
    for k in range(3, 11):
        power = power * a
        factorial *= k
        series += (1 if k % 2 else -1) * (k - 2) * power / factorial
    numerator = np.where(small, series, a - 2 + (a + 2) * np.exp(-a))
    return scale * scale * numerator / -np.expm1(-a)


def gauss_nodes(s0, s1, s2, s3, highest):
    """Two nodes per bin keeping moments 0..3 (one where the bin is too narrow)."""
    mean = s1 / s0
    c2 = s2 / s0 - mean * mean
    c3 = s3 / s0 - 3 * mean * s2 / s0 + 2 * mean ** 3
    with np.errstate(divide="ignore", invalid="ignore"):
        half = c3 / c2 / 2
        root = np.sqrt(half * half + c2)
        z1, z2 = half - root, half + root
    two = (c2 > 0) & (mean + z1 >= 0) & (mean + z2 <= highest)
    w1 = np.where(two, s0 * z2 / (z2 - z1), s0)
    w2 = np.where(two, s0 * -z1 / (z2 - z1), 0.0)
    return np.where(two, mean + z1, mean), w1, np.where(two, mean + z2, mean), w2


def impulse_law(y, step, integral, square, exponential, noise=NOISE, n=CELLS):
    """The cell masses and tails of Z for a random-sign source of U = 1 V, 5e4/s."""
    rate = 5e4 * 1e-6
    amplitude = 1.0
    mean_square = 2.0 if exponential else 1.0
    weight = rate * step
    mask = n - 1
    noise_variance = noise * noise
    impulse_variance = rate * mean_square * square
    expected_mean = 0.0
    largest_y = np.max(np.abs(y))

    # The Chernoff table from bins of a factor 2 in |y|.
    grid_sum = y.sum() * step
    grid_square = (y * y).sum() * step
    nonzero = y != 0
    _, exponents = np.frexp(y[nonzero])
    _, largest_exponent = np.frexp(largest_y)
    bins = largest_exponent - exponents
    values = y[nonzero]
    kept = bins < COARSE_BINS
    rest_square = (values[~kept] ** 2).sum()
    key = bins[kept] * 2 + (values[kept] > 0)
    magnitudes = np.abs(values[kept])
    bin_weight = np.bincount(key, minlength=2 * COARSE_BINS) * weight
    bin_largest = np.zeros(2 * COARSE_BINS)
    np.maximum.at(bin_largest, key, magnitudes)
    rest_variance = noise_variance + rate * mean_square * (rest_square * step + max(0.0, square - grid_square))
    deviation = math.sqrt(noise_variance + impulse_variance + rest_variance)
    scale = amplitude * largest_y
    big, small = max(deviation, scale), min(deviation, scale)
    thetas = 1e-3 / big * (1e6 * big / small) ** (np.arange(64) / 63)
    used = bin_weight > 0
    if exponential:
        for side in (0, 1):
            filled = bin_weight[side::2] > 0
            if filled.any():
                grows = bin_largest[side::2][filled].max()
                thetas = np.concatenate([thetas, (1 - 2.0 ** -np.arange(1, 51)) / (amplitude * grows)])
    thetas = np.unique(thetas)
    x = np.outer(thetas, amplitude * bin_largest[used])
    if exponential:
        with np.errstate(divide="ignore"):
            term = np.where(x * x < 1, x * x / (1 - x * x), np.inf)
    else:
        with np.errstate(over="ignore"):
            term = 2 * np.sinh(x / 2) ** 2
    cumulant = thetas * thetas * rest_variance / 2 + term @ bin_weight[used]
    log_tail = math.log(WINDOW_TAIL)
    high = np.min((cumulant - log_tail) / thetas)
    low = -high
    cell = (high - low) / (n - 2)
    first_node = math.floor(low / cell)
    first_centre = first_node * cell
    quarter = cell / 4
    edges_of_cuts = quarter * 2.0 ** np.arange(CUT_COUNT)

    # The values an impulse adds: x and weight, both directions.
    if exponential:
        lowest = quarter / amplitude
        fine_bins = max(1, math.ceil(math.log(largest_y / lowest) / FINE_BIN) + 1)
        edges = largest_y * np.exp(-(np.arange(fine_bins) + 1) * FINE_BIN)
        magnitude = np.abs(y)
        big_enough = magnitude >= lowest
        magnitude = magnitude[big_enough]
        positive = y[big_enough] > 0
        j = np.clip(((math.log(largest_y) - np.log(magnitude)) / FINE_BIN).astype(int), 0, fine_bins - 1)
        j = np.where((j > 0) & (magnitude >= edges[np.maximum(j - 1, 0)]), j - 1, j)
        j = np.where((j + 1 < fine_bins) & (magnitude < edges[j]), j + 1, j)
        r = magnitude / edges[j] - 1
        key = j * 2 + positive
        size = 2 * fine_bins
        s = [np.bincount(key, weights=weight * r ** p, minlength=size) for p in range(4)]
        filled = s[0] > 0
        node1, w1, node2, w2 = gauss_nodes(s[0][filled], s[1][filled], s[2][filled], s[3][filled],
                                           math.expm1(FINE_BIN))
        lower = np.repeat(edges, 2)[filled]
        sign = np.where(np.tile([False, True], fine_bins)[filled], 1, -1)
        scales = np.concatenate([amplitude * lower * (1 + node1), amplitude * lower * (1 + node2)])
        weights = np.concatenate([w1, w2]) / 2
        signs = np.concatenate([sign, sign])
        keep = weights > 0
        scales, weights, signs = scales[keep], weights[keep], signs[keep]
        scales = np.concatenate([scales, scales])
        weights = np.concatenate([weights, weights])
        directions = np.concatenate([signs, -signs])
        bucket = np.where(scales < quarter, 0, np.minimum(1 + np.floor(np.log2(scales / quarter)), CUT_COUNT))
        square_on = weights * 2 * scales * scales
        spread_on = weights * exponential_spread(scales, cell / scales)
        mean_on = weights * directions * scales
    else:
        lagrange = []
        for k in range(SUB_SAMPLES):
            t = (k + 0.5) / SUB_SAMPLES
            lagrange.append((-t * (t - 1) * (t - 2) / 6, (t + 1) * (t - 1) * (t - 2) / 2,
                             -(t + 1) * t * (t - 2) / 2, (t + 1) * t * (t - 1) / 6))
        y0, y1, y2, y3 = np.roll(y, 1), y, np.roll(y, -1), np.roll(y, -2)
        negligible = quarter / (1.25 * amplitude)
        keep = (np.abs(y0) >= negligible) | (np.abs(y1) >= negligible) | (np.abs(y2) >= negligible) | (
            np.abs(y3) >= negligible)
        y0, y1, y2, y3 = y0[keep], y1[keep], y2[keep], y3[keep]
        sub = np.concatenate([w[0] * y0 + w[1] * y1 + w[2] * y2 + w[3] * y3 for w in lagrange])
        values = amplitude * np.concatenate([sub, -sub])
        magnitude = np.abs(values)
        values = values[magnitude >= quarter]
        weights = np.full(values.size, weight / 2 / SUB_SAMPLES)
        bucket = np.minimum(1 + np.floor(np.log2(np.abs(values) / quarter)), CUT_COUNT)
        fraction = values / cell - np.floor(values / cell)
        square_on = weights * values * values
        spread_on = weights * cell * cell * fraction * (1 - fraction)
        mean_on = weights * values
    bucket = bucket.astype(int)
    on = np.bincount(bucket, weights=square_on + spread_on, minlength=CUT_COUNT + 1)
    means = np.bincount(bucket, weights=mean_on, minlength=CUT_COUNT + 1)
    cut, smooth_variance = 1, None
    lattice = on[1:].sum()
    for c in range(1, CUT_COUNT + 1):
        remaining = noise_variance + impulse_variance - lattice
        if remaining >= 0:
            cut, smooth_variance = c, remaining
            break
        lattice -= on[c]
    if smooth_variance is None:
        cut, smooth_variance = 1, 0.0
    smooth_mean = expected_mean - means[cut:].sum()
    cut_scale = edges_of_cuts[cut - 1]

    # The Lévy measure on the nodes, modulo n.
    levy = np.zeros(n)
    if exponential:
        on_lattice = scales >= cut_scale
        for s_, w_, d_ in zip(scales[on_lattice], weights[on_lattice], directions[on_lattice]):
            a = cell / s_
            length = min(math.ceil(-math.log(RUN_END) * s_ / cell), 64 * n)
            run = w_ * 4 * math.sinh(a / 2) ** 2 / a * np.exp(-a * np.arange(1, length + 1))
            index = (d_ * np.arange(1, length + 1)) & mask
            if length < n:
                levy[index] += run
            else:
                np.add.at(levy, index, run)
    else:
        on_lattice = np.abs(values) >= cut_scale
        position = values[on_lattice] / cell
        node = np.floor(position)
        fraction = position - node
        index = node.astype(np.int64) & mask
        levy += np.bincount(index, weights=weights[on_lattice] * (1 - fraction), minlength=n)
        levy += np.bincount((index + 1) & mask, weights=weights[on_lattice] * fraction, minlength=n)
    levy[0] = 0
    levy_total = levy.sum()

    spectrum = np.fft.rfft(levy)
    k = np.arange(n // 2 + 1)
    v = 2 * np.pi / (n * cell) * k
    magnitude = spectrum.real - levy_total - smooth_variance * v * v / 2
    alive = magnitude >= -745
    box = np.sinc(k[alive] / n)
    result = np.zeros(n // 2 + 1, dtype=complex)
    result[alive] = np.exp(magnitude[alive] + 1j * (spectrum.imag[alive] - v[alive] * smooth_mean)) * box
    cells = np.roll(np.fft.irfft(result, n), -(first_node & mask))

    total = cells.sum()
    index = np.arange(n)
    mean_cell = (cells * index).sum() / total
    variance = (cells * (index - mean_cell) ** 2).sum() / total * cell * cell
    above = np.maximum(0, np.concatenate([np.cumsum(cells[::-1])[::-1], [0.0]]))
    below = np.maximum(0, np.concatenate([[0.0], np.cumsum(cells)]))
    return {"cell": cell, "first_centre": first_centre, "cells": cells, "above": above, "below": below,
            "mean": first_centre + mean_cell * cell, "variance": variance}


def tail(law, threshold, above):
    """P(Z > t) or P(Z < t) within the window, as ImpulseDistribution interpolates."""
    position = (threshold - law["first_centre"]) / law["cell"] + 0.5
    edge = math.floor(position)
    fraction = position - edge
    sums = law["above"] if above else law["below"]
    lower, upper = sums[edge], sums[edge + 1]
    if lower > 0 and upper > 0:
        return lower * (upper / lower) ** fraction
    return lower + (upper - lower) * fraction


def sweep_equaliser_weight(alpha, k):
    """|E|^2 = H^2 / (sinc^2(f d T) |H_L|^2), |H_L|^2 = exp(-2 k sqrt(pi f))."""
    def weight(f):
        h = float(raised_cosine(alpha, f))
        if h == 0:
            return 0.0
        return h * h / (np.sinc(f / (2 * RATE)) ** 2 * math.exp(-2 * k * math.sqrt(math.pi * f)))
    return weight


def skin_constant():
    # a0*L/(20*lg(e)*sqrt(pi*f0)) for 8.9 dB/km over 2.2 km at f0 = 1 MHz.
    return 8.9 * 2.2 / (20 * math.log10(math.e) * math.sqrt(math.pi * 1.0))


def sweep(alphas=None):
    k = skin_constant()
    rate = 5e4 * 1e-6
    out = []
    for a in (alphas if alphas is not None else range(1, SWEEP + 1)):
        alpha = 0.00001 + (a - 1) / SWEEP
        square = square_integral(TAU, sweep_equaliser_weight(alpha, k),
                                 [0, (1 - alpha) * RATE / 2, (1 + alpha) * RATE / 2])
        out.append(math.sqrt(rate * 2.0 * square))
    return out


def timed(function, repeats):
    cpu, wall = [], []
    for _ in range(repeats):
        c0, w0 = time.process_time(), time.perf_counter()
        function()
        cpu.append((time.process_time() - c0) * 1e3)
        wall.append((time.perf_counter() - w0) * 1e3)
    return {"cpu_ms": statistics.median(cpu), "wall_ms": statistics.median(wall)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--time", type=int, default=0, metavar="R")
    args = parser.parse_args()
    y, step, integral, square = interference()
    if args.check:
        for law, exponential in ((1, False), (2, True)):
            z = impulse_law(y, step, integral, square, exponential)
            text = f"law {law} mean {z['mean']:.12e} variance {z['variance']:.12e}"
            for a in (0.05, 0.2, 0.5):
                text += f" apd({a:g}) {tail(z, a, True) + tail(z, -a, False):.12e}"
            print(text)
        for a, deviation in zip((1, 50, 100, 150, 199), sweep((1, 50, 100, 150, 199))):
            print(f"sweep {a} deviation {deviation:.12e}")
    if args.time:
        print(json.dumps({
            "fixed": timed(lambda: impulse_law(y, step, integral, square, False), args.time),
            "exponential": timed(lambda: impulse_law(y, step, integral, square, True), args.time),
            "sweep": timed(sweep, max(1, args.time // 5)),
        }))


if __name__ == "__main__":
    main()
