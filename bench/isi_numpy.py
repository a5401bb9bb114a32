#!/usr/bin/env python3
"""The intersymbol interference of polar NRZ at p = 1/2 as an engineer would script
it with NumPy: the law of I = sum of a_{k-n} x_n by repeated convolution of each
symbol's distribution (independent symbols, so this is exact), on the grid of
bench/IsiBench.cpp, then its density at M = 199 points and P_e with Gaussian noise
summed over the grid. The reference for BM_IsiDensityAndErrorProbability.

The echoes are the raised cosine's pulse sampled a tenth of a symbol off its peak,
x_n = p_a(n + 0.1)/p_a(0.1), a = 0.3, n = -100 ... 100, those below 1e-6 set to 0.
Each symbol moves I by -x_n or +x_n with probability 1/2; on the grid of w = I + D
(D = sum |x_n|, step D/2049) that is 0 or 2|x_n|, the second split between the two
nearest grid points in proportion, as the C++ grid does.

Prints the median CPU time of --repeat runs of the computation (not counting the
start of Python or NumPy's import) as "median_ms <value>"; --dump FILE writes D,
log10 P_e and the M densities, one a line, as isi_bench --dump=FILE does.

Usage: isi_numpy.py [--repeat N] [--dump FILE]   (needs numpy and scipy)
"""
import argparse
import math
import statistics
import time

import numpy as np
from scipy.special import ndtr

SPAN = 100
POINTS = 199
HALF_BINS = 2049
ROLL_OFF = 0.3
EPSILON = 0.1
NOISE = 0.2  # V, h0 = 1 V


def raised_cosine(alpha, u):
    return np.pi / 4 * np.sinc(u) * (np.sinc(alpha * u - 0.5) + np.sinc(alpha * u + 0.5))


def echoes():
    n = np.arange(-SPAN, SPAN + 1)
    x = raised_cosine(ROLL_OFF, n + EPSILON) / raised_cosine(ROLL_OFF, EPSILON)
    x[np.abs(x) <= 1e-6] = 0
    x[SPAN] = 0  # the pulse's own sample is no interference
    return x


def compute(x):
    peak = np.sum(np.abs(x))
    step = peak / HALF_BINS
    length = int(math.ceil(2 * peak / step)) + 2 * SPAN + 4
    law = np.zeros(length)
    law[0] = 1
    for echo in x[x != 0]:
        shift = 2 * abs(echo) / step
        whole = math.floor(shift)
        fraction = shift - whole
        if fraction < 1e-9:
            fraction = 0.0
        elif fraction > 1 - 1e-9:
            whole, fraction = whole + 1, 0.0
        moved = 0.5 * law
        moved[whole:] += 0.5 * (1 - fraction) * law[:length - whole]
        if fraction:
            moved[whole + 1:] += 0.5 * fraction * law[:length - whole - 1]
        law = moved
    isi = -peak + step * np.arange(length)

    width = 2 * peak / (POINTS - 1)
    bins = np.floor((isi + peak + width / 2) / width).astype(np.int64)
    inside = (bins >= 0) & (bins < POINTS)
    density = np.bincount(bins[inside], weights=law[inside], minlength=POINTS) / width

    # A +1 is misread below 0, a -1 above it.
    error = 0.5 * np.sum(law * (ndtr(-(1 + isi) / NOISE) + ndtr(-(1 - isi) / NOISE)))
    return peak, math.log10(error), density


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--repeat", type=int, default=20)
    parser.add_argument("--dump", default=None)
    args = parser.parse_args()
    x = echoes()
    times = []
    for _ in range(args.repeat):
        start = time.process_time()
        result = compute(x)
        times.append((time.process_time() - start) * 1e3)
    if args.dump:
        peak, log10_error, density = result
        with open(args.dump, "w") as out:
            out.write(f"{peak!r}\n{log10_error!r}\n")
            out.writelines(f"{w!r}\n" for w in density)
    print(f"median_ms {statistics.median(times):.4f}")


if __name__ == "__main__":
    main()
