#!/usr/bin/env python3
"""HDB3's energy spectrum as an engineer would estimate it with NumPy and SciPy:
2^20 symbols of the encoder from random bits (vectorised: the polarities follow
from cumulative sums of the marks and the substitutions, no loop over bits), a
Welch periodogram of them (scipy.signal.welch, 100-symbol Hann segments at half
overlap, so that its bins fall on the points), times |G(f)|^2/T.

The signal and the points are those of bench/LineCodeBench.cpp: G.703 for E1
(2.37 V, half-width pulses, 2.048 Mbaud), p = 1/2, f_k = (k - 1) 0.01 R,
k = 1 ... 199. Prints the time of the estimate in ms, wall and CPU (from the
first random bit to the last value, imports and start-up left out) on the first
line, then one line "f S" per point (MHz, V^2/MHz).

Usage: linecode_numpy.py [SEED]
"""
import sys
import time

import numpy as np
from scipy import signal

COUNT = 1 << 20
P = 0.5
AMPLITUDE = 2.37
DUTY = 0.5
RATE = 2.048
POINTS = 199
STEP = 0.01
SEGMENT = 100


def hdb3(bits):
    """HDB3 symbols of the bits, starting after a pulse of -1 with no mark since the last violation."""
    n = len(bits)
    ones = np.flatnonzero(bits)
    # Runs of zeros: each starts after a one (or at 0) and ends before the next one (or at n).
    starts = np.concatenate(([0], ones + 1))
    lengths = np.concatenate((ones, [n])) - starts
    blocks = lengths // 4
    # The fourth zero of each block of four: a violation V.
    run_of_block = np.repeat(np.arange(len(starts)), blocks)
    index_in_run = np.arange(blocks.sum()) - np.repeat(np.cumsum(blocks) - blocks, blocks)
    v = starts[run_of_block] + 4 * index_in_run + 3
    # Marks since the last violation: B00V where that count is even.
    marks_before = np.cumsum(bits)[v]
    since = np.diff(np.concatenate(([0], marks_before)))
    b = (v - 3)[since % 2 == 0]
    # Every mark and every B flips the polarity; a V repeats the last pulse's.
    flips = bits.astype(np.int64)
    flips[b] = 1
    polarity = np.where(np.cumsum(flips) % 2 == 1, 1, -1)
    symbols = np.zeros(n)
    pulses = flips.astype(bool)
    pulses[v] = True
    symbols[pulses] = polarity[pulses]
    return symbols


def main():
    seed = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    start = time.perf_counter()
    start_cpu = time.process_time()
    rng = np.random.default_rng(seed)
    bits = (rng.random(COUNT) < P).astype(np.int8)
    a = hdb3(bits)
    cycles, density = signal.welch(a, fs=1.0, window="hann", nperseg=SEGMENT, noverlap=SEGMENT // 2,
                                   detrend=False, return_onesided=False, scaling="density")
    f = np.arange(POINTS) * STEP * RATE
    interval = 1 / RATE
    g = AMPLITUDE * DUTY * interval * np.sinc(f * DUTY * interval)
    bins = np.rint(f * interval * SEGMENT).astype(int) % SEGMENT
    s = g * g / interval * density[bins]
    elapsed = (time.perf_counter() - start) * 1e3
    elapsed_cpu = (time.process_time() - start_cpu) * 1e3
    lines = [f"{elapsed:.3f} {elapsed_cpu:.3f}"] + [f"{x!r} {y!r}" for x, y in zip(f, s)]
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
