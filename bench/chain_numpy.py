#!/usr/bin/env python3
"""The whole calculator chain of a workspace as an engineer would script it with NumPy
and SciPy, without Quellin: the same input files, the same order and, step by step,
the same methods as the suite's model (src/model), vectorised wherever NumPy allows.
A reference for the time of `quellin-suite DIR` (bench/run-bench.py, row 11) and a
second computation of its key figures.

Reads, in the folder DIR, input_app_11.txt (cable), input_app_2.txt (noise, its bare
layout), input_app_14.txt (signal), input_app_12.txt (channel), input_app_10.txt
(impulse source), input_app_13.txt (equaliser), input_app_5.txt (spectrum charts),
input_app_6.txt (ISI), input_app_3.txt (impulse density), input_app_4.txt (optimum):
Windows-1251, one value a line, "value ; comment"; reals stored in single precision
as the suite's reader stores them. Writes nothing. Computes, in the chain's order:

  11  the cable's gain table and impulse response (skin effect, closed forms);
  2   the thermal noise sweep sigma_n(alpha_A), A = 1 ... s, with the noise command's
      single-precision accumulations (its gain table read as the medium writes it);
  14  the line code's Markov chain (NRZ 2, AMI 4, HDB3 22 states, stationary law by
      Grassmann-Taksar-Heyman elimination), level probabilities, R_a(0), R_a(1);
  12, 13  the pulse at the decision device at the channel's roll-off: the peak on a
      coarse FFT grid, refined by scipy.optimize.minimize_scalar on the direct Fourier
      sum (Gauss-Legendre, square-root substitution at f = 0), the T-spaced samples by
      the FFT of the spectrum folded onto one symbol rate with the window doubled until
      they move by less than 1e-7 of U0*d (the aliases of the cable's t^(-3/2) tail
      taken off in closed form), zero-forcing taps by numpy.linalg.solve, the pulse
      over +-8 T and the equaliser's impulse response by FFT;
  5   the exact energy spectrum of the line code from its chain's resolvent
      (numpy.linalg.solve over all frequencies at once) and its correlation function;
  6   at the channel's roll-off and at every roll-off of the sweep: the ISI's exact
      law by the forward recursion over the chain's states (min-plus potentials so
      that every step's cost is >= 0, each step's shift split between the two nearest
      grid points), sigma_ISI, the peak distortion, the extremes, the eye opening, the
      density at M points and P_e alone and with the thermal noise;
  1   at every roll-off: sigma_imp by Campbell (scipy.integrate.quad, in sqrt(f) on
      the pass band), y(t) by one inverse FFT, the impulse law at the decision instant
      on a lattice (2^14 cells) with and without the noise, and P_e from it;
  3   the impulse law at the channel's roll-off (2^16 cells, more where the noise is
      narrower than four cells), its automatic half range and its table;
  4   at every roll-off: h0, sigma_n, sigma_imp, sigma_ISI, sigma and P_e with the
      three interferences together (the impulse law split into its Gaussian part and
      its lattice, the ISI's law tilted and gridded against the lattice's tails, as
      model/CombinedError.cpp does); the optimum by the criterion, refined by
      scipy.optimize.minimize_scalar (bounded, Brent's method) between the grid
      neighbours with every term computed at each roll-off tried; the eye diagram at
      it (worst-case sequences and seeded random ones from a 64-bit Mersenne twister,
      the generator the suite uses).

Each pulse, ISI case and sigma_imp is computed once per roll-off and shared by the
steps that need it, as a script would; the suite's calculators are separate programs
and form them each (the pulse at a roll-off of the sweep three times).

Where this script does not follow the model:
  - P_e of the ISI with Gaussian noise (calculator 6, and the part of calculator 4
    without impulses on the lattice) is the expectation of Q((m + w)/sigma) over the
    ISI's gridded law, summed in the logarithm (the model's grid method, GridPart),
    where the model integrates the exact transform along a contour through its saddle
    point. Where the eye is open both give the worst case's term Q(m/sigma) times its
    probability to many digits of log10 P_e; where it is closed the grid is within
    about 1e-3 of the contour (its split's second order). Calculator 4's sweep never
    needs that part where the eye is open (the impulses' part is 1e12 times larger).
  - The Chernoff bound and the exponential law's deposit follow the model; the runs
    of each exponential impulse on the lattice are laid whole per impulse scale rather
    than four at a time.

Prints, for the sweep of calculator 4, one line per roll-off: A, alpha, h0, sigma_n,
sigma_imp, sigma_ISI, sigma (in the result unit of input_app_2.txt, microvolts for a
ResultScale of 1e6) and log10 P_e ("<=" where only a bound), then the optimum's alpha
and log10 P_e.

--check FOLDER compares those figures with the suite's output_app_4_ddia.txt in
FOLDER (written by quellin-suite from the same inputs) and exits 1 on a mismatch,
naming it. Tolerances: 1e-4 relative on h0 and the deviations (the table's six
digits are 5e-6; the model's pulse is good to 1e-7 of U0*d, its quadratures to
1e-11, so anything beyond 1e-4 is a different computation); 0.02 absolute on
log10 P_e, at every row and at the optimum (the model states about 1 % for its
sweep's P_e, 0.004 in log10; the part of P_e it can only bound moves with the FFT's
rounding noise, whose most negative cell sets the lattice's floor: scaling y(t) by
1 + 1e-9 moves a row's log10 P_e by up to 0.0016 here, and numpy's FFT rounds
otherwise than the suite's; the grid against the contour adds about 1e-3 where the
eye is closed); one step of the sweep, 1/s, on the optimum's alpha. Not 1e-3: the
minimum is flat (log10 P_e rises by about 2 per unit alpha squared on the demo) and
its position jitters with that noise, so it is defined only to a few hundredths;
the suite's own optimum moves from 0.7854 to 0.7808 when U of input_app_10.txt goes
from 0.05 to 0.0500001. Both refine between the grid neighbours of a best row; two
rows within P_e's accuracy of each other may swap, hence one step. The value at the
optimum is what the check holds to 0.02. Where P_e is far below any double (log10 P_e of -1e9 on a section with
thermal noise alone), 1e-5 of log10 P_e when that is more: the table writes six digits
(5e-6 of itself) and ln P_e goes as (m/sigma_n)^2, which doubles sigma_n's rounding.
A row whose P_e is only an upper bound
(the impulse tails it needs lie below the lattice's floor) must be one on both sides,
within a decade: such a bound is the least of the Chernoff bound, which both compute
alike, and the last resolved tail, which the floor, and so the rounding, sets.

--times FILE writes "wall_ms cpu_ms" of the computation, from after the imports to
the last figure, so that the start of Python and the imports can be told apart.

Usage: chain_numpy.py [--check FOLDER] [--times FILE] DIR   (needs numpy and scipy)
"""
import argparse
import math
import os
import re
import sys
import time

import numpy as np
from scipy import integrate, optimize, special

PI = math.pi
LOG10E = math.log10(math.e)
LN10 = math.log(10)
INF = math.inf
EPSILON = np.finfo(float).eps


# --- the input files ------------------------------------------------------------


def tokens(folder, name):
    """The values of an input file: everything before ";" on each line, split."""
    with open(os.path.join(folder, name), "rb") as stream:
        text = stream.read().decode("cp1251")
    values = []
    for line in text.splitlines():
        values.extend(line.split(";", 1)[0].split())
    return values


def single(token):
    """A real as the suite's reader stores it: single precision, widened."""
    return float(np.float32(float(token)))


def read_inputs(folder):
    cable = tokens(folder, "input_app_11.txt")
    noise = tokens(folder, "input_app_2.txt")
    signal = tokens(folder, "input_app_14.txt")
    source = tokens(folder, "input_app_10.txt")
    equaliser = tokens(folder, "input_app_13.txt")
    spectrum = tokens(folder, "input_app_5.txt")
    isi = tokens(folder, "input_app_6.txt")
    density = tokens(folder, "input_app_3.txt")
    best = tokens(folder, "input_app_4.txt")
    return {
        "q": int(cable[0]), "n": int(cable[1]), "R": single(cable[2]), "L": single(cable[3]),
        "a0": single(cable[4]), "f0": single(cable[5]),
        "noise": {"q": int(noise[0]), "canvas": int(noise[1]), "s": int(noise[2]), "scale": single(noise[5]),
                  "kB": single(noise[6]), "dB": single(noise[7]), "R": single(noise[8]), "T": single(noise[9]),
                  "band": single(noise[10])},
        "code": int(signal[0]), "U0": single(signal[1]), "d": single(signal[2]), "p": single(signal[3]),
        "alpha": single(tokens(folder, "input_app_12.txt")[0]),
        "source": {"U": single(source[0]), "tau": single(source[1]), "rate": single(source[2]),
                   "random": int(source[3]) == 2, "exponential": int(source[4]) == 2},
        "Lnom": single(equaliser[0]), "taps": int(equaliser[1]), "eps": single(equaliser[2]),
        "spectrum": {"M": int(spectrum[0]), "fstep": single(spectrum[1]), "lagstep": single(spectrum[2])},
        "S": int(isi[0]), "isiM": int(isi[1]), "isiX": single(isi[2]),
        "impM": int(density[0]), "impX": single(density[1]),
        "criterion": int(best[0]), "eyeP": int(best[1]), "eyeM": int(best[2]), "seed": int(best[3]),
    }


# --- 11: the cable ----------------------------------------------------------------


def skin_constant(a0, length, f0):
    return a0 * length / (20 * LOG10E * math.sqrt(PI * f0))


def medium(inp):
    """The gain table at f_i = (i - 1)/q R and h(t) at t_j = j T/8, as quellin-medium."""
    q, n, rate = inp["q"], inp["n"], inp["R"]
    f = np.arange(q) / q * rate
    loss = inp["a0"] * inp["L"] * np.sqrt(f / inp["f0"])
    gains = 10.0 ** (-loss / 20)
    k = skin_constant(inp["a0"], inp["L"], inp["f0"])
    t = np.arange(1, n + 1) * (1 / rate / 8)
    impulse = np.zeros(n) if k == 0 else k / (2 * math.sqrt(PI) * t * np.sqrt(t)) * np.exp(-k * k / (4 * t))
    area = special.erf(k / (2 * math.sqrt(t[-1]))) if k > 0 else 0.0
    return gains, impulse, area


# --- 2: the thermal noise -----------------------------------------------------------

F32 = np.float32
NOISE_PI = float(F32(3.1415925))


def noise_rows(params, gains_file, alphas):
    """sigma_n for each alpha (float32 values), as NoiseDeviations.cpp: f accumulated
    in single precision, every stored quantity rounded to single."""
    q = params["q"]
    df = F32(1.0 / q)
    factor = float(F32(10.0 ** (0.05 * params["dB"])))
    k = gains_file[:q].astype(np.float64)
    gain = (1.0 / k) ** 2
    # f before term i: 0, df, df + df, ... in single precision.
    f = np.concatenate(([F32(0)], np.cumsum(np.full(q - 1, df, dtype=F32), dtype=F32))).astype(np.float64)
    out = []
    for alpha in alphas:
        a = float(alpha)
        pass_edge = (1 - a) * 0.5
        stop_edge = (1 + a) * 0.5
        # Term i is taken while the f reached after term i - 1 is below the stop band.
        used = f < stop_edge
        used[0] = True
        shaped = 0.5 * (1 - np.sin((NOISE_PI / a) * (f - 0.5)))
        terms = np.where(pass_edge >= f, gain, gain * shaped * shaped)[used].astype(F32)
        total = np.cumsum(terms, dtype=F32)[-1]
        power = float(total) * 2 * float(df) * params["kB"] * factor * params["R"] * params["T"] * params["band"]
        out.append(float(F32(math.sqrt(power) * params["scale"])))
    return np.array(out)


def sweep_alphas(s):
    """alpha_A = 0.00001 + (A - 1)/s by the noise analysis's single-precision additions."""
    step = F32(1.0 / s)
    alpha = F32(0.00001)
    alphas = []
    for _ in range(s):
        alphas.append(alpha)
        alpha = F32(alpha + step)
    return alphas


# --- 14: the line code's chain ------------------------------------------------------


def stationary_law(p):
    """Grassmann-Taksar-Heyman elimination (no cancellation)."""
    a = p.copy()
    n = len(a)
    for k in range(n - 1, 0, -1):
        leaving = a[k, :k].sum()
        a[:k, k] /= leaving
        a[:k, :k] += np.outer(a[:k, k], a[k, :k])
    law = np.zeros(n)
    law[0] = 1
    for k in range(1, n):
        law[k] = law[:k] @ a[:k, k]
    return law / law.sum()


def symbol_chain(code, p):
    """(transition matrix, levels) of NRZ (3), AMI (1) or HDB3 (2), as LineCode.cpp."""
    q = 1 - p
    if code == 3:
        return np.array([[p, q], [p, q]]), np.array([1, -1])
    if code == 1:
        return (np.array([[0, p, q, 0], [p, 0, 0, q], [0, p, q, 0], [p, 0, 0, q]], dtype=float),
                np.array([1, -1, 0, 0]))
    log_q = math.log1p(-p)
    q_power = lambda k: math.exp(k * log_q)
    one_minus = lambda k: -math.expm1(k * log_q)
    per = 9
    pulse = lambda s, odd: (0 if s > 0 else 2) + (1 if odd else 0)
    base = lambda pol: 4 + (0 if pol > 0 else per)
    odd_zero = lambda k, pol: base(pol) + k - 1
    even_zero = lambda k, pol: base(pol) + 3 + k - 1
    b_pulse = lambda pol: base(pol) + 6
    b_zero = lambda k, pol: base(pol) + 7 + k - 1
    n = 4 + 2 * per
    matrix = np.zeros((n, n))
    level = np.zeros(n, dtype=int)
    for s in (1, -1):
        level[pulse(s, False)] = level[pulse(s, True)] = s
        matrix[pulse(s, True), pulse(-s, False)] += p
        matrix[pulse(s, True), odd_zero(1, s)] += q
        matrix[pulse(s, False), pulse(-s, True)] += p
        matrix[pulse(s, False), b_pulse(s)] += q_power(4)
        matrix[pulse(s, False), even_zero(1, s)] += q * one_minus(3)
    for pol in (1, -1):
        for k in (1, 2, 3):
            matrix[odd_zero(k, pol), pulse(-pol, False)] += p
            matrix[odd_zero(k, pol), odd_zero(k + 1, pol) if k < 3 else pulse(pol, False)] += q
            matrix[even_zero(k, pol), pulse(-pol, True)] += p / one_minus(4 - k) if k < 3 else 1.0
            if k < 3:
                matrix[even_zero(k, pol), even_zero(k + 1, pol)] += q * one_minus(3 - k) / one_minus(4 - k)
        level[b_pulse(pol)] = -pol
        matrix[b_pulse(pol), b_zero(1, pol)] += 1
        matrix[b_zero(1, pol), b_zero(2, pol)] += 1
        matrix[b_zero(2, pol), pulse(-pol, False)] += 1
    return matrix, level


class Code:
    """The chain as the ISI computations take it (IsiCode): transitions by source
    state, classes of states with equal rows, the levels, the autocovariance."""

    def __init__(self, code, p, max_lag=200):
        self.matrix, self.level = symbol_chain(code, p)
        self.pi = np.maximum(0.0, stationary_law(self.matrix))
        n = len(self.level)
        self.states = n
        cls = -np.ones(n, dtype=int)
        classes = 0
        for i in range(n):
            if cls[i] >= 0:
                continue
            cls[i] = classes
            for j in range(i + 1, n):
                if cls[j] < 0 and np.array_equal(self.matrix[i], self.matrix[j]):
                    cls[j] = classes
            classes += 1
        self.cls, self.classes = cls, classes
        self.rep = np.array([np.flatnonzero(cls == k)[0] for k in range(classes)])
        # The transitions of each class's representative, by class then target state.
        frm, to, prob = [], [], []
        for k in range(classes):
            row = self.matrix[self.rep[k]]
            for j in np.flatnonzero(row > 0):
                frm.append(k)
                to.append(j)
                prob.append(row[j])
        self.t_from, self.t_to, self.t_prob = np.array(frm), np.array(to), np.array(prob)
        self.t_start = np.searchsorted(self.t_from, np.arange(classes))
        # Whether two transitions of a class enter states of one class (moves to merge).
        ends = self.t_from * classes + cls[self.t_to]
        self.shared_ends = len(np.unique(ends)) < len(ends)
        self.levels = [v for v in (-1, 0, 1) if self.pi[self.level == v].sum() > 0]
        self.level_probability = {v: self.pi[self.level == v].sum() for v in (-1, 0, 1)}
        self.mean = self.level_probability[1] - self.level_probability[-1]
        # R_a(k) = pi.(L * P^k L).
        w = self.level.astype(float)
        corr = []
        for _ in range(max_lag + 1):
            corr.append(float(np.sum(self.pi * self.level * w)))
            w = self.matrix @ w
        self.covariance = np.array(corr) - self.mean ** 2
        big = np.flatnonzero(np.abs(self.covariance) > 1e-18 * self.covariance[0])
        self.reach = int(big[-1]) if len(big) else 0

    def lower_threshold(self, level):
        i = self.levels.index(level)
        return -INF if i == 0 else (self.levels[i - 1] + level) / 2

    def upper_threshold(self, level):
        i = self.levels.index(level)
        return INF if i + 1 == len(self.levels) else (self.levels[i + 1] + level) / 2


# --- the pulse at the decision device (12, 13) ----------------------------------------

NODES, WEIGHTS = np.polynomial.legendre.leggauss(20)
WINDOW_TOLERANCE = 1e-7
FIRST_WINDOW = 1024
MOST_SAMPLES = 1 << 21
MAX_SPAN = 100


def raised_cosine(f, rate, alpha):
    offset = np.abs(f) - rate / 2
    half = alpha * rate / 2
    with np.errstate(invalid="ignore"):
        inside = 0.5 * (1 - np.sin(PI * offset / (alpha * rate)))
    return np.where(offset <= -half, 1.0, np.where(offset >= half, 0.0, inside))


def cable(k, f):
    """exp(-k sqrt(j 2 pi f)) for f >= 0, its conjugate below."""
    loss = k * np.sqrt(PI * np.abs(f))
    h = np.exp(-loss) * np.exp(-1j * loss)
    return np.where(f >= 0, h, np.conj(h))


def alias_sum(a, w):
    """Sum over i >= 1 of (a + i w)^(-3/2): ten terms and Euler-Maclaurin."""
    q = 1 + a / w
    total = sum((q + i) ** -1.5 for i in range(10))
    z = q + 10
    total = total + 2 * z ** -0.5 + 0.5 * z ** -1.5 + 0.125 * z ** -2.5 - (1.5 * 2.5 * 3.5 / 720) * z ** -4.5
    return total * w ** -1.5


def sampled_transform(spectrum, band, start, period, count, tail):
    """y(start + m/period), m = 0 ... count - 1, of the Hermitian spectrum 0 beyond
    `band`: folded onto one period, one inverse FFT, the t^(-3/2) tail's aliases off."""
    f = np.arange(count // 2 + 1) * (period / count)
    inside = f <= band
    y = np.zeros(len(f), dtype=complex)
    y[inside] = spectrum(f[inside]) * np.exp(2j * PI * f[inside] * start)
    image = f - period
    near = -image <= band
    if near.any():
        y[near] += spectrum(image[near]) * np.exp(2j * PI * image[near] * start)
    x = np.fft.irfft(y, count) * period
    if tail != 0:
        m = np.arange(count)
        t = start + np.where(m < count // 2, m, m - count) / period
        x -= tail * alias_sum(t, count / period)
    return x


class Pulse:
    """DecisionPulse: the pulse for one roll-off, its peak, t_s, taps and h0."""

    def __init__(self, link, alpha):
        self.link, self.alpha = link, alpha
        self.rate = link["R"]
        self.T = 1 / self.rate
        self.d = link["d"]
        self.scale = link["U0"] * link["d"]
        self.dk = link["k"] - link["knom"]
        self.band = (1 + alpha) * self.rate / 2
        self.pass_edge = (1 - alpha) * self.rate / 2
        self.taps = np.zeros(0)
        self.peak = self.find_peak()
        self.ts = self.peak + link["eps"] * self.T
        self.solve_taps()
        self.h0 = float(self.samples(0)[0])

    # The spectra.
    def pre_spectrum(self, f):
        return self.scale * self.T * raised_cosine(f, self.rate, self.alpha) * cable(self.dk, f)

    def transversal(self, f):
        if len(self.taps) == 0:
            return np.ones_like(f, dtype=complex)
        half = len(self.taps) // 2
        k = np.arange(-half, half + 1)
        return np.exp(-2j * PI * np.multiply.outer(f, k) * self.T) @ self.taps

    def analogue(self, f):
        shape = raised_cosine(f, self.rate, self.alpha)
        with np.errstate(divide="ignore", invalid="ignore"):
            e = shape / np.sinc(f * self.d * self.T) / cable(self.link["knom"], f)
        return np.where(shape == 0, 0, e)

    def equaliser(self, f):
        return self.analogue(f) * self.transversal(f)

    def equaliser_square(self, f):
        """|E(f) C(f)|^2 for one f >= 0, in plain floats (for the quadratures)."""
        offset = f - self.rate / 2
        half = self.alpha * self.rate / 2
        if offset <= -half:
            shape = 1.0
        elif offset >= half:
            return 0.0
        else:
            shape = 0.5 * (1 - math.sin(PI * offset / (self.alpha * self.rate)))
        x = PI * f * self.d * self.T
        sinc = math.sin(x) / x if x != 0 else 1.0
        value = shape * shape / (sinc * sinc) * math.exp(2 * self.link["knom"] * math.sqrt(PI * f))
        if len(self.taps):
            c = complex(self.transversal(np.array([f]))[0])
            value *= abs(c) ** 2
        return value

    # Samples on grids.
    def pre_samples(self, start, per_symbol, count):
        tail = self.scale * self.T * self.dk / (2 * math.sqrt(PI))
        return sampled_transform(self.pre_spectrum, self.band, start, per_symbol * self.rate, count, tail)

    def converged(self, start, per_symbol, reach):
        """Samples m = -reach ... reach (index m + reach), the window doubled until
        they move by less than 1e-7 of U0 d."""
        symbols = FIRST_WINDOW
        while symbols < (4 * (reach + per_symbol)) // per_symbol:
            symbols *= 2
        index = np.arange(-reach, reach + 1)
        previous = self.pre_samples(start, per_symbol, symbols * per_symbol)
        while True:
            symbols *= 2
            nxt = self.pre_samples(start, per_symbol, symbols * per_symbol)
            if np.max(np.abs(nxt[index] - previous[index])) <= WINDOW_TOLERANCE * self.scale:
                return nxt[index]
            if symbols * per_symbol >= MOST_SAMPLES:
                raise RuntimeError("the pulse's tail needs more than 2^21 samples")
            previous = nxt

    def value_before_taps(self, t):
        """2 Re of the Fourier integral over [0, B]; f = a s^2 on [0, a]."""
        split = self.pass_edge if self.pass_edge > 0 else self.band / 8
        low = 2 + math.ceil(4 * split * abs(t))
        high = 2 + math.ceil(2 * (self.band - split) * abs(t))
        edges = np.linspace(0, 1, low + 1)
        s = ((edges[:-1] + edges[1:]) / 2)[:, None] + ((edges[1:] - edges[:-1]) / 2)[:, None] * NODES
        w = ((edges[1:] - edges[:-1]) / 2)[:, None] * WEIGHTS
        f = split * s * s
        total = np.sum(w * self.pre_spectrum(f) * np.exp(2j * PI * f * t) * (2 * split * s))
        edges = np.linspace(split, self.band, high + 1)
        f = ((edges[:-1] + edges[1:]) / 2)[:, None] + ((edges[1:] - edges[:-1]) / 2)[:, None] * NODES
        w = ((edges[1:] - edges[:-1]) / 2)[:, None] * WEIGHTS
        total += np.sum(w * self.pre_spectrum(f) * np.exp(2j * PI * f * t))
        return 2 * total.real

    def find_peak(self):
        step = self.T / 8
        grid = self.pre_samples(0, 8, 64 * 8)
        m = np.arange(-64, 65)
        best = int(m[np.argmax(grid[m])])
        centre = best * step
        # Boost's Brent at 40 bits stops within about 2e-12 of t; the bounded method's
        # own floor is sqrt(eps)|t|, far below what h0 or t_s show.
        found = optimize.minimize_scalar(lambda t: -self.value_before_taps(t), bounds=(centre - step, centre + step),
                                         method="bounded", options={"xatol": 1e-12 * self.T})
        return float(found.x)

    def solve_taps(self):
        n = self.link["taps"]
        half = (n - 1) // 2 if n else 0
        self.reach = MAX_SPAN + 2 * half
        pre = self.converged(self.ts, 1, self.reach)
        peak = pre[self.reach]
        pre[np.abs(pre) <= 1e-6 * abs(peak)] = 0
        self.at_sampling = pre
        if n == 0:
            return
        k = np.arange(-half, half + 1)
        system = pre[self.reach + k[:, None] - k[None, :]]
        right = np.zeros(n)
        right[half] = peak
        self.taps = np.linalg.solve(system, right)
        if not np.allclose(system @ self.taps, right, rtol=0, atol=1e-9 * abs(peak)):
            raise RuntimeError("the transversal part's system is singular")

    def with_taps(self, pre, centre, count, per_symbol):
        """Samples centre ... centre + count - 1 of `pre` through the taps."""
        if len(self.taps) == 0:
            return pre[centre:centre + count].copy()
        half = len(self.taps) // 2
        out = np.zeros(count)
        for j, k in enumerate(range(-half, half + 1)):
            out += self.taps[j] * pre[centre - k * per_symbol:centre - k * per_symbol + count]
        return out

    def samples(self, span):
        return self.with_taps(self.at_sampling, self.reach - span, 2 * span + 1, 1)

    def isi_samples(self, span):
        x = self.samples(span)
        x[np.abs(x) <= 1e-6 * abs(self.h0)] = 0
        x[span] = self.h0
        return x

    def grid(self, start, per_symbol, count):
        reach = count + len(self.taps) // 2 * per_symbol
        pre = self.converged(start, per_symbol, reach)  # index m + reach
        return self.with_taps(pre, reach, count, per_symbol)

    def equaliser_grid(self, start, per_symbol, count):
        tail = -self.link["knom"] / (2 * math.sqrt(PI)) * float(self.transversal(np.array([0.0]))[0].real)
        symbols = FIRST_WINDOW
        while symbols * per_symbol < 4 * count:
            symbols *= 2
        period = per_symbol * self.rate
        previous = sampled_transform(self.equaliser, self.band, start, period, symbols * per_symbol, tail)[:count]
        while True:
            symbols *= 2
            nxt = sampled_transform(self.equaliser, self.band, start, period, symbols * per_symbol, tail)[:count]
            change, largest = np.max(np.abs(nxt - previous)), np.max(np.abs(nxt))
            if change <= WINDOW_TOLERANCE * largest:
                return nxt
            if symbols * per_symbol >= MOST_SAMPLES:
                raise RuntimeError("the equaliser's response needs more than 2^21 samples")
            previous = nxt


# --- 6: the intersymbol interference over the code's chain ----------------------------

RESCALE_BELOW = 1e-150


def log_q(z):
    """ln Q(z) for any z, also deep in the tail."""
    return special.log_ndtr(-np.asarray(z, dtype=float))


def log_add(a, b):
    if a < b:
        a, b = b, a
    if b == -INF:
        return a
    return a + math.log1p(math.exp(b - a))


def log_sum(values):
    values = np.asarray(values, dtype=float)
    if values.size == 0:
        return -INF
    top = values.max()
    if top == -INF:
        return -INF
    return float(top + math.log(np.sum(np.exp(values - top))))


class Functional:
    """J = sign * I given a_k = level, reduced to costs >= 0 along the window
    (potentials by a backward min-plus recursion), as IsiDetail.h."""

    def __init__(self, code, gamma, level, sign):
        positions = len(gamma)
        centre = (positions - 1) // 2
        classes = code.classes
        lev, cls = code.level, code.cls
        pot = np.full((positions, classes), INF)
        pot[-1] = 0

        def value(i):
            v = gamma[i] * (lev * sign) + pot[i, cls]
            if i == centre:
                v = np.where(lev == level, v, INF)
            return v

        for i in range(positions - 1, 0, -1):
            pot[i - 1] = np.minimum.reduceat(value(i)[code.t_to], code.t_start)
        v0 = value(0)
        self.level, self.sign = level, sign
        self.minimum = float(np.min(np.where(code.pi > 0, v0, INF)))
        # The entries of each step in the chain's order: (from class, state, p, cost).
        self.entries = []
        ok = (code.pi > 0) & np.isfinite(v0)
        states = np.flatnonzero(ok)
        self.entries.append((np.zeros(len(states), dtype=int), states, code.pi[states], v0[states] - self.minimum))
        for i in range(1, positions):
            frm = pot[i - 1][code.t_from]
            v = value(i)[code.t_to]
            ok = np.isfinite(frm) & np.isfinite(v)
            self.entries.append((code.t_from[ok], code.t_to[ok], code.t_prob[ok], v[ok] - frm[ok]))
        self.tie = 8.0 * positions * EPSILON * float(np.sum(np.abs(gamma)))
        self.range = 0.0
        # The plan: moves of equal ends and cost merged; with one class a step that
        # moves every path by 0 is left out.
        self.plan = []
        for position, (frm, state, prob, cost) in enumerate(self.entries):
            to = cls[state]
            if code.shared_ends or position == 0:
                key = frm * classes + to
                order = np.lexsort((cost, key))
                key, cost, prob = key[order], cost[order], prob[order]
                first = np.flatnonzero(np.concatenate(([True], (key[1:] != key[:-1]) | (cost[1:] != cost[:-1]))))
                if len(first) < len(key):
                    prob = np.add.reduceat(prob, first)
                    key, cost = key[first], cost[first]
                frm, to = key // classes, key % classes
            if classes == 1 and len(prob) == 1 and cost[0] == 0 and abs(prob[0] - 1) <= 4 * EPSILON:
                continue
            self.plan.append((frm, to, prob, cost))
        self.classes = classes

    def worst_states(self, code):
        states, cls = [], 0
        for frm, state, _, cost in self.entries:
            hit = np.flatnonzero((frm == cls) & (cost == 0))
            if len(hit) == 0:
                raise RuntimeError("the worst sequence breaks off")
            chosen = int(state[hit[0]])
            states.append(chosen)
            cls = code.cls[chosen]
        return states

    def log_path_sum(self, weight):
        """ln of the sum over paths of the product of P * weight(cost)."""
        current = np.ones(1)
        log_scale = 0.0
        for frm, to, prob, cost in self.plan:
            nxt = np.bincount(to, weights=prob * weight(cost) * current[frm], minlength=self.classes)
            top = nxt.max()
            if not top > 0:
                return -INF
            if top < RESCALE_BELOW:
                nxt /= top
                log_scale += math.log(top)
            current = nxt
        return math.log(current.sum()) + log_scale


def split_grid(plan, classes, step, last_bin, tilt=0.0):
    """The joint law of w and the decided level on the grid j*step, j = 0 ... last_bin,
    each step's cost split between the two nearest points (SplitGrid); the plan's
    probabilities tilted by exp(-tilt*cost). Returns (mass, dropped, log_scale)."""
    length = last_bin + 1
    current = np.zeros((classes, length))
    current[0, 0] = 1
    dropped, log_scale, high = 0.0, 0.0, 0
    order = range(len(plan))
    if classes == 1:
        order = sorted(order, key=lambda i: plan[i][3].max() if len(plan[i][3]) else 0.0)
    for i in order:
        frm, to, prob, cost = plan[i]
        if tilt > 0:
            prob = prob * np.exp(-tilt * cost)
        shift = cost / step
        whole = np.floor(shift)
        fraction = shift - whole
        low = fraction < 1e-9
        up = fraction > 1 - 1e-9
        whole = np.where(up, whole + 1, whole)
        fraction = np.where(low | up, 0.0, fraction)
        offset = np.minimum(whole, length).astype(np.int64)
        width = high + 1
        source = current[frm, :width]
        padded = length + width + 1
        index = (to * padded + offset)[:, None] + np.arange(width)[None, :]
        weights = np.concatenate([((prob * (1 - fraction))[:, None] * source).ravel(),
                                  ((prob * fraction)[:, None] * source).ravel()])
        out = np.bincount(np.concatenate([index.ravel(), index.ravel() + 1]), weights=weights,
                          minlength=classes * padded).reshape(classes, padded)
        dropped += out[:, length:].sum()
        current = out[:, :length]
        kept = offset[offset < length]
        if len(kept):
            high = min(length - 1, high + int(kept.max()) + 1)
        totals = current.sum(axis=1)
        top = totals.max()
        if not top > 0:
            return np.zeros(length), dropped, log_scale
        if top < RESCALE_BELOW:
            current /= top
            dropped /= top
            log_scale += math.log(top)
    return current.sum(axis=0), dropped, log_scale


class IsiCase:
    """The extremes, mean, deviation, margins and eye of one set of samples (IsiCase)."""

    def __init__(self, code, samples):
        span = len(samples) // 2
        self.code, self.span = code, span
        self.h0 = h0 = float(samples[span])
        gamma = np.array(samples[::-1], dtype=float)
        gamma[span] = 0.0
        self.gamma = gamma
        self.f = {}
        self.log_worst = {}
        for level in code.levels:
            for sign in (1, -1):
                f = Functional(code, gamma, level, sign)
                self.log_worst[(level, sign)] = f.log_path_sum(
                    lambda c, tie=f.tie: (c <= tie).astype(float)) - math.log(code.level_probability[level])
                self.f[(level, sign)] = f
        self.mean = code.mean * float(np.sum(gamma))
        n = np.arange(2 * span + 1)
        lag = np.abs(n[:, None] - n[None, :])
        cov = np.where(lag <= code.reach, code.covariance[np.minimum(lag, len(code.covariance) - 1)], 0.0)
        self.deviation = math.sqrt(max(0.0, float(gamma @ cov @ gamma)))
        self.peak = 0.0
        self.eye = INF
        self.margins = []  # (level, side, threshold, margin)
        self.extremes = {}
        for level in code.levels:
            low, high = self.f[(level, 1)], self.f[(level, -1)]
            low.range = high.range = max(0.0, -high.minimum - low.minimum)
            lo, hi = self.extreme(low), self.extreme(high)
            self.extremes[level] = (lo, hi)
            self.peak = max(self.peak, abs(lo[0]), abs(hi[0]))
            lower = code.lower_threshold(level)
            if lower != -INF:
                margin = level * h0 + lo[0] - lower * h0
                self.margins.append((level, -1, lower * h0, margin))
                self.eye = min(self.eye, margin)
            upper = code.upper_threshold(level)
            if upper != INF:
                margin = upper * h0 - level * h0 - hi[0]
                self.margins.append((level, 1, upper * h0, margin))
                self.eye = min(self.eye, margin)

    def extreme(self, f):
        symbols = self.code.level[f.worst_states(self.code)]
        isi = 0.0
        for g, a in zip(self.gamma, symbols):
            isi += g * a
        return isi, symbols

    def margin_start(self, level, side, threshold, shift=0.0):
        """(functional, m): the margin as the recursion sums it, so every path's is m + w."""
        if side < 0:
            f = self.f[(level, 1)]
            return f, level * self.h0 + f.minimum - threshold + shift
        f = self.f[(level, -1)]
        return f, threshold - level * self.h0 + f.minimum + shift

    def grid_part(self, f, log_level, m, sigma, bins):
        """ln E[Q((m + w)/sigma) | a_k] (sigma = 0: of an error) on a split grid."""
        window = max(0.0, -m) + (40 * sigma if sigma > 0 else 0.0)
        if not window > 0 or window > f.range:
            window = f.range
        step = window / bins
        mass, _, log_scale = split_grid(f.plan, f.classes, step, bins + len(f.plan) + 1)
        base = log_scale - log_level
        b = np.flatnonzero(mass > 0)
        if sigma > 0:
            return log_sum(np.log(mass[b]) + log_q((m + b * step) / sigma)) + base
        d = -m / step - b
        share = np.where(d <= -1, 0.0,
                         np.where(d <= 0, 0.5 * (1 + d) ** 2, np.where(d < 1, 1 - 0.5 * (1 - d) ** 2, 1.0)))
        below = float(np.sum(share * mass[b]))
        return math.log(below) + base if below > 0 else -INF

    def error_probability(self, sigma, noise_mean=0.0, bins=2048):
        """log10 P_e with Gaussian noise N(noise_mean, sigma^2) and the ISI's exact law."""
        total = -INF
        for level, side, threshold, margin in self.margins:
            shift = noise_mean if side < 0 else -noise_mean
            worst = margin + shift
            f, m = self.margin_start(level, side, threshold, shift)
            log_level = math.log(self.code.level_probability[level])
            if sigma == 0:
                if worst > 0:
                    part = -INF
                elif worst == 0:
                    part = self.log_worst[(level, f.sign)]
                else:
                    part = self.grid_part(f, log_level, m, 0.0, bins)
            elif f.range == 0:
                part = float(log_q(m / sigma))
            else:
                part = self.grid_part(f, log_level, m, sigma, bins)
            total = log_add(total, log_level + part)
        return total * LOG10E

    def distribution(self, half_bins=2049):
        """The conditional laws of I on the fine grid: (step, [(level, P, origin, mass)])."""
        step = self.peak / half_bins if self.peak > 0 else 0.0
        grids = []
        for level in self.code.levels:
            f = self.f[(level, 1)]
            if f.range == 0 or self.peak == 0:
                mass, origin = np.ones(1), f.minimum
            elif self.code.classes == 1 and grids:
                origin, mass = grids[0][2], grids[0][3]
            else:
                last = math.ceil(f.range / step) + len(f.plan) + 2
                mass = split_grid(f.plan, f.classes, step, last)[0]
                mass = mass / mass.sum()
                mass = np.trim_zeros(mass, "b") if mass.any() else mass[:1]
                origin = f.minimum
            grids.append((level, self.code.level_probability[level], origin, mass))
        return step, grids


def bin_density(step, grids, points, half_range):
    width = 2 * half_range / (points - 1)
    density = np.zeros(points)
    outside = 0.0
    left = -half_range - width / 2
    for _, probability, origin, mass in grids:
        b = np.flatnonzero(mass)
        position = (origin - left) / width + b * (step / width)
        inside = (position >= 0) & (position < points)
        outside += probability * mass[b][~inside].sum()
        density += np.bincount(position[inside].astype(np.int64), weights=probability * mass[b][inside],
                               minlength=points)
    return -half_range + np.arange(points) * width, density / width, outside


# --- 1, 3: the impulse interference ---------------------------------------------------------


def square_integral(pulse, tau):
    """2 * integral over [0, B] of tau^2 |E C|^2 / (1 + (2 pi f tau)^2): the pass band in
    u = sqrt(f) (the cable's sqrt(f) at 0), the transition band as it is."""
    omega_tau = 2 * PI * tau

    def integrand(f):
        x = omega_tau * f
        return tau * tau * pulse.equaliser_square(f) / (1 + x * x)

    edges = [0.0] + ([pulse.pass_edge] if pulse.pass_edge > 0 else []) + [pulse.band]
    first = integrate.quad(lambda u: 2 * u * integrand(u * u), 0, math.sqrt(edges[1]), epsabs=0, epsrel=1e-11,
                           limit=200)[0]
    total = first
    if len(edges) > 2:
        total += integrate.quad(integrand, edges[1], edges[2], epsabs=1e-11 * first, epsrel=1e-11, limit=200)[0]
    return 2 * total


def impulse_moments(pulse, source):
    """Campbell: (sigma_imp, mean shift, integral of y^2)."""
    square = square_integral(pulse, source["tau"])
    rate = source["rate"] * 1e-6
    mean_square = (2 if source["exponential"] else 1) * source["U"] ** 2
    at_zero = float(pulse.equaliser(np.array([0.0]))[0].real)
    mean = 0.0 if source["random"] else rate * source["U"] * source["tau"] * at_zero
    return math.sqrt(rate * mean_square * square), mean, square


def next_power_of_two(n):
    return 1 << max(0, int(n - 1).bit_length())


def interference(pulse, tau, square, band_points=2048, oversampling=16):
    """y(t) per unit impulse amplitude by one inverse FFT (InterferenceAtDecision)."""
    band = pulse.band
    points = next_power_of_two(band_points)
    while points < 64 * tau * band and points < (1 << 24):
        points *= 2
    n = 2 * oversampling * points
    df = band / points
    f = np.arange(points + 1) * df
    f[-1] = band
    spectrum = np.zeros(n // 2 + 1, dtype=complex)
    spectrum[:points + 1] = tau / (1 + 2j * PI * f * tau) * pulse.equaliser(f)
    spectrum[0] = spectrum[0].real
    y = np.roll(np.fft.irfft(spectrum, n) * (n * df), n // 2)
    return {"samples": y, "step": 1 / (n * df), "integral": spectrum[0].real, "square": square}


FINE_BIN = 1.0 / 32
COARSE_BINS = 80
CUT_COUNT = 8
SUB_SAMPLES = 8
RUN_END = 1e-18
LAGRANGE = np.array([[-t * (t - 1) * (t - 2) / 6, (t + 1) * (t - 1) * (t - 2) / 2, -(t + 1) * t * (t - 2) / 2,
                      (t + 1) * t * (t - 1) / 6] for t in ((k + 0.5) / SUB_SAMPLES for k in range(SUB_SAMPLES))])


def gaussian_tail(z):
    return 0.5 * special.erfc(np.asarray(z) / math.sqrt(2))


def exponential_spread(scale, a):
    """What splitting Exp(s) onto nodes of width a*s adds to its second moment."""
    series = np.zeros_like(a)
    power = a * a
    factorial = 2.0
    for k in range(3, 11):
        power = power * a
        factorial *= k
        series += (1 if k % 2 else -1) * (k - 2) * power / factorial
    numerator = np.where(a < 0.05, series, a - 2 + (a + 2) * np.exp(-a))
    return scale * scale * numerator / -np.expm1(-a)


def interpolate_tail(lower, upper, fraction):
    with np.errstate(divide="ignore", invalid="ignore"):
        geometric = lower * (upper / lower) ** fraction
    return np.where((lower > 0) & (upper > 0), geometric, lower + (upper - lower) * fraction)


class ImpulseLaw:
    """The law of the impulses plus Gaussian noise at the decision instant on a lattice
    (model/ImpulseDistribution.cpp): a Chernoff window, the values each impulse adds laid
    on the lattice, ln Phi by one real FFT, the cell masses by one inverse FFT."""

    def __init__(self, source, y, noise, cells, window_tail=1e-18, floor=1e-13):
        rate = source["rate"] * 1e-6
        amplitude = source["U"]
        random, exponential = source["random"], source["exponential"]
        samples, dt = y["samples"], y["step"]
        weight = rate * dt
        direction_weight = weight / 2 if random else weight
        mean_signed = 0.0 if random else amplitude
        mean_square = (2 if exponential else 1) * amplitude ** 2
        noise_variance = noise * noise
        largest_y = float(np.max(np.abs(samples)))
        self.expected_mean = rate * mean_signed * y["integral"]
        self.expected_variance = rate * mean_square * y["square"] + noise_variance
        impulses = rate > 0 and largest_y > 0
        self.point = not impulses and noise_variance == 0
        if self.point:  # no impulse and no noise: all the probability at the mean
            self.mean = self.expected_mean
            return

        # The Chernoff table from bins of a factor 2 in |y| per sign.
        grid_sum = samples.sum() * dt
        grid_square = (samples * samples).sum() * dt
        nonzero = samples[samples != 0]
        _, exponents = np.frexp(nonzero)
        _, largest_exponent = np.frexp(largest_y)
        bins = largest_exponent - exponents
        kept = bins < COARSE_BINS
        rest = nonzero[~kept]
        values = nonzero[kept]
        key = bins[kept] * 2 + (values > 0)
        bin_weight = np.bincount(key, minlength=2 * COARSE_BINS) * weight
        order = np.argsort(key, kind="stable")
        present, starts = np.unique(key[order], return_index=True)
        bin_largest = np.zeros(2 * COARSE_BINS)
        bin_largest[present] = np.maximum.reduceat(np.abs(values[order]), starts)
        bin_smallest = np.full(2 * COARSE_BINS, INF)
        bin_smallest[present] = np.minimum.reduceat(np.abs(values[order]), starts)
        rest_mean = rate * mean_signed * (rest.sum() * dt + (y["integral"] - grid_sum))
        rest_variance = noise_variance + rate * mean_square * ((rest * rest).sum() * dt +
                                                                max(0.0, y["square"] - grid_square))
        used = bin_weight > 0
        used_weight = bin_weight[used]
        used_sign = np.where(np.arange(2 * COARSE_BINS)[used] % 2 == 1, 1.0, -1.0)
        used_largest, used_smallest = bin_largest[used], bin_smallest[used]

        def cumulant(theta):
            """K(theta) for an array of theta of either sign."""
            theta = np.asarray(theta)[:, None]
            if random:
                x = np.abs(theta) * amplitude * used_largest
                if exponential:
                    with np.errstate(divide="ignore"):
                        term = np.where(x * x < 1, x * x / (1 - x * x), INF)
                else:
                    with np.errstate(over="ignore"):
                        term = 2 * np.sinh(x / 2) ** 2
            else:
                direction = theta * used_sign
                x = direction * amplitude * np.where(direction > 0, used_largest, used_smallest)
                if exponential:
                    with np.errstate(divide="ignore"):
                        term = np.where(x < 1, x / (1 - x), INF)
                else:
                    with np.errstate(over="ignore"):
                        term = np.expm1(x)
            with np.errstate(invalid="ignore"):
                k = theta[:, 0] * rest_mean + theta[:, 0] ** 2 * rest_variance / 2 + term @ used_weight
            return np.where(np.isnan(k), INF, k)

        deviation = math.sqrt(self.expected_variance + rest_variance)
        scale = amplitude * largest_y
        big = max(deviation, scale) if impulses else deviation
        small = min(deviation, scale) if impulses else deviation
        thetas = 1e-3 / big * (1e6 * big / small) ** (np.arange(64) / 63)
        if exponential and impulses:
            for side in (0, 1):
                filled = bin_weight[side::2] > 0
                if filled.any():
                    grows = bin_largest[side::2][filled].max()
                    thetas = np.concatenate([thetas, (1 - 2.0 ** -np.arange(1, 51)) / (amplitude * grows)])
        self.thetas = np.unique(thetas)
        self.up = cumulant(self.thetas)
        self.down = cumulant(-self.thetas)
        log_tail = math.log(window_tail)
        high = float(np.min((self.up - log_tail) / self.thetas))
        low = float(np.max(-(self.down - log_tail) / self.thetas))

        n = next_power_of_two(max(cells, 1024))
        mask = n - 1
        cell = (high - low) / (n - 2)
        first_node = math.floor(low / cell)
        quarter = cell / 4

        # The values an impulse adds: per cut bucket, their mean, square and split spread.
        def bucket_of(scales):
            b = np.minimum(1 + np.floor(np.log2(np.maximum(scales, quarter) / quarter)), CUT_COUNT)
            return np.where(scales < quarter, 0, b).astype(int)

        if impulses and not exponential:
            y0, y1, y2, y3 = np.roll(samples, 1), samples, np.roll(samples, -1), np.roll(samples, -2)
            negligible = quarter / (1.25 * amplitude)
            near = ((np.abs(y0) >= negligible) | (np.abs(y1) >= negligible) | (np.abs(y2) >= negligible) |
                    (np.abs(y3) >= negligible))
            stack = np.stack([y0[near], y1[near], y2[near], y3[near]])
            sub = amplitude * (LAGRANGE @ stack).ravel()
            points = np.concatenate([sub, -sub]) if random else sub
            point_weight = direction_weight / SUB_SAMPLES
            bucket = bucket_of(np.abs(points))
            fraction = points / cell - np.floor(points / cell)
            mean_on = point_weight * points
            square_on = point_weight * points * points
            spread_on = point_weight * cell * cell * fraction * (1 - fraction)
        elif impulses:
            lowest = quarter / amplitude
            scales = np.zeros(0)
            if largest_y >= lowest:
                fine_bins = math.ceil(math.log(largest_y / lowest) / FINE_BIN) + 1
                edges = largest_y * np.exp(-(np.arange(fine_bins) + 1) * FINE_BIN)
                magnitude = np.abs(samples)
                keep = magnitude >= lowest
                magnitude, positive = magnitude[keep], samples[keep] > 0
                j = np.clip(((math.log(largest_y) - np.log(magnitude)) / FINE_BIN).astype(int), 0, fine_bins - 1)
                for _ in range(2):
                    j = np.where((j > 0) & (magnitude >= edges[np.maximum(j - 1, 0)]), j - 1, j)
                    j = np.where((j + 1 < fine_bins) & (magnitude < edges[j]), j + 1, j)
                r = magnitude / edges[j] - 1
                key = j * 2 + positive
                s = [np.bincount(key, weights=weight * r ** p, minlength=2 * fine_bins) for p in range(4)]
                filled = np.flatnonzero(s[0] > 0)
                s0, s1, s2, s3 = (v[filled] for v in s)
                mean = s1 / s0
                c2 = s2 / s0 - mean * mean
                c3 = s3 / s0 - 3 * mean * s2 / s0 + 2 * mean ** 3
                with np.errstate(divide="ignore", invalid="ignore"):
                    half = c3 / c2 / 2
                    root = np.sqrt(half * half + c2)
                    z1, z2 = half - root, half + root
                two = (c2 > 0) & (mean + z1 >= 0) & (mean + z2 <= math.expm1(FINE_BIN))
                lower = edges[filled // 2]
                side = np.where(filled % 2 == 1, 1, -1)
                with np.errstate(divide="ignore", invalid="ignore"):
                    node1 = np.where(two, mean + z1, mean)
                    w1 = np.where(two, s0 * z2 / (z2 - z1), s0)
                    node2, w2 = (mean + z2)[two], (s0 * -z1 / (z2 - z1))[two]
                scales = amplitude * np.concatenate([lower * (1 + node1), lower[two] * (1 + node2)])
                atom_weight = np.concatenate([w1, w2])
                direction = np.concatenate([side, side[two]])
                if random:
                    scales = np.concatenate([scales, scales])
                    atom_weight = np.concatenate([atom_weight, atom_weight]) / 2
                    direction = np.concatenate([direction, -direction])
            bucket = bucket_of(scales)
            mean_on = atom_weight * direction * scales if len(scales) else np.zeros(0)
            square_on = atom_weight * 2 * scales * scales if len(scales) else np.zeros(0)
            spread_on = atom_weight * exponential_spread(scales, cell / scales) if len(scales) else np.zeros(0)
        else:
            bucket = mean_on = square_on = spread_on = np.zeros(0)
        bucket = np.asarray(bucket, dtype=int)
        on = np.bincount(bucket, weights=square_on + spread_on, minlength=CUT_COUNT + 1)
        means = np.bincount(bucket, weights=mean_on, minlength=CUT_COUNT + 1)
        # The cut: the least scale the lattice takes that leaves the Gaussian a variance >= 0.
        lattice = on[1:].sum()
        cut = 1
        if self.expected_variance - lattice < 0:
            for c in range(1, CUT_COUNT):
                lattice -= on[c]
                if self.expected_variance - lattice >= 0:
                    cut = c + 1
                    break
            else:
                lattice = on[1:].sum()
                cut = 1
                lattice = self.expected_variance + (lattice - self.expected_variance)
        smooth_mean = self.expected_mean - means[cut:].sum()
        smooth_variance = max(0.0, self.expected_variance - lattice)
        cut_scale = quarter * 2.0 ** (cut - 1)

        # The Levy measure on the nodes, modulo n.
        levy = np.zeros(n)
        if impulses and not exponential:
            chosen = np.abs(points) >= cut_scale
            position = points[chosen] / cell
            node = np.floor(position)
            fraction = position - node
            index = node.astype(np.int64) & mask
            levy += np.bincount(index, weights=point_weight * (1 - fraction), minlength=n)
            levy += np.bincount((index + 1) & mask, weights=point_weight * fraction, minlength=n)
        elif impulses:
            chosen = scales >= cut_scale
            for s_, w_, d_ in zip(scales[chosen], atom_weight[chosen], direction[chosen]):
                a = cell / s_
                length = int(min(math.ceil(-math.log(RUN_END) * s_ / cell), 64 * n))
                run = w_ * 4 * math.sinh(a / 2) ** 2 / a * np.exp(-a * np.arange(1, length + 1))
                if length < n:
                    if d_ > 0:
                        levy[1:length + 1] += run
                    else:
                        levy[n - length:] += run[::-1]
                else:
                    levy += np.bincount((d_ * np.arange(1, length + 1)) & mask, weights=run, minlength=n)
        levy[0] = 0
        levy_total = levy.sum()

        # The cell masses.
        spectrum = np.fft.rfft(levy)
        smooth_deviation = math.sqrt(smooth_variance)
        k = np.arange(n // 2 + 1)
        if smooth_deviation >= 4 * cell:
            v = 2 * PI / (n * cell) * k
            magnitude = spectrum.real - levy_total - smooth_variance * v * v / 2
            alive = magnitude >= -745
            result = np.zeros(n // 2 + 1, dtype=complex)
            result[alive] = (np.exp(magnitude[alive] + 1j * (spectrum.imag[alive] - v[alive] * smooth_mean)) *
                             np.sinc(k[alive] / n))
        else:
            kernel = np.zeros(n)
            if smooth_deviation > 0:
                nodes = np.arange(math.floor((smooth_mean - 40 * smooth_deviation) / cell) - 1,
                                  math.ceil((smooth_mean + 40 * smooth_deviation) / cell) + 2)
                lower = ((nodes - 0.5) * cell - smooth_mean) / smooth_deviation
                upper = ((nodes + 0.5) * cell - smooth_mean) / smooth_deviation
                mass = np.where(lower >= 0, gaussian_tail(lower) - gaussian_tail(upper),
                                np.where(upper <= 0, gaussian_tail(-upper) - gaussian_tail(-lower),
                                         1 - gaussian_tail(-lower) - gaussian_tail(upper)))
                np.add.at(kernel, nodes.astype(np.int64) & mask, mass)
            else:
                position = smooth_mean / cell
                node = math.floor(position)
                kernel[node & mask] += 1 - (position - node)
                kernel[(node + 1) & mask] += position - node
            result = np.exp(spectrum - levy_total) * np.fft.rfft(kernel)
        cells_ = np.roll(np.fft.irfft(result, n), -(first_node & mask))

        largest = cells_.max()
        rounding = max(0.0, -cells_.min())
        total = cells_.sum()
        index = np.arange(n)
        mean_cell = (cells_ * index).sum() / total
        self.cell = cell
        self.first_centre = first_node * cell
        self.mean = self.first_centre + mean_cell * cell
        self.variance = (cells_ * (index - mean_cell) ** 2).sum() / total * cell * cell
        self.floor = max(floor * largest, 4 * rounding)
        resolved = np.flatnonzero(cells_ >= self.floor)
        self.first_resolved = int(resolved[0]) if len(resolved) else n
        self.last_resolved = int(resolved[-1]) if len(resolved) else -1
        self.cells = cells_
        self.above = np.maximum(0, np.concatenate([np.cumsum(cells_[::-1])[::-1], [0.0]]))
        self.below = np.maximum(0, np.concatenate([[0.0], np.cumsum(cells_)]))
        self.smooth = smooth_deviation >= 2 * cell
        self.window_low = self.first_centre - cell / 2
        self.window_high = self.first_centre + (n - 0.5) * cell
        self.lattice_rate = levy_total
        self.smooth_mean = smooth_mean
        self.smooth_deviation = smooth_deviation

    # The tails and bounds.
    def log_chernoff_above(self, t):
        t = np.asarray(t, dtype=float)
        exponents = self.up[:, None] - self.thetas[:, None] * t.ravel()[None, :]
        return np.minimum(0.0, np.min(exponents, axis=0)).reshape(t.shape)

    def log_chernoff_below(self, t):
        t = np.asarray(t, dtype=float)
        exponents = self.down[:, None] + self.thetas[:, None] * t.ravel()[None, :]
        return np.minimum(0.0, np.min(exponents, axis=0)).reshape(t.shape)

    def rough(self, i, value):
        if self.smooth:
            return np.zeros_like(value, dtype=bool)
        padded = np.concatenate([[0.0], self.cells, [0.0]])
        kink = np.abs(padded[i + 2] - 2 * padded[i + 1] + padded[i])
        return kink / 8 > 1e-3 * value

    def point_tail(self, value):
        with np.errstate(divide="ignore"):
            return value, np.ones(len(value), dtype=bool), np.log10(value)

    def probability_above(self, t):
        """(value, resolved, log10) of P(Z > t), vectorised over t."""
        t = np.atleast_1d(np.asarray(t, dtype=float))
        if self.point:
            return self.point_tail((t < self.mean).astype(float))
        position = (t - self.first_centre) / self.cell + 0.5
        edge = np.floor(position)
        value = np.zeros_like(t)
        resolved = np.ones(len(t), dtype=bool)
        below_window = position < 0
        value[below_window] = self.above[0]
        beyond = ~below_window & ((edge > self.last_resolved) | (self.last_resolved < 0))
        last = self.above[self.last_resolved] if self.last_resolved >= 0 else 1.0
        log_bound = np.minimum(self.log_chernoff_above(t[beyond]) * LOG10E, math.log10(last) if last > 0 else 0.0)
        value[beyond] = np.minimum(np.exp(self.log_chernoff_above(t[beyond])), last)
        resolved[beyond] = False
        inside = ~below_window & ~beyond
        i = edge[inside].astype(np.int64)
        v = interpolate_tail(self.above[i], self.above[i + 1], position[inside] - edge[inside])
        rough = self.rough(i, v)
        value[inside] = np.where(rough, self.above[i], v)
        resolved[inside] = ~rough
        with np.errstate(divide="ignore"):
            log10 = np.log10(value)
        log10[beyond] = log_bound
        return value, resolved, log10

    def probability_below(self, t):
        t = np.atleast_1d(np.asarray(t, dtype=float))
        if self.point:
            return self.point_tail((t > self.mean).astype(float))
        n = len(self.cells)
        position = (t - self.first_centre) / self.cell + 0.5
        edge = np.floor(position)
        value = np.zeros_like(t)
        resolved = np.ones(len(t), dtype=bool)
        past = position >= n
        value[past] = self.below[n]
        beyond = ~past & ((edge < self.first_resolved) | (self.last_resolved < 0))
        first = self.below[self.first_resolved + 1] if self.last_resolved >= 0 else 1.0
        log_bound = np.minimum(self.log_chernoff_below(t[beyond]) * LOG10E, math.log10(first) if first > 0 else 0.0)
        value[beyond] = np.minimum(np.exp(self.log_chernoff_below(t[beyond])), first)
        resolved[beyond] = False
        inside = ~past & ~beyond
        i = edge[inside].astype(np.int64)
        v = interpolate_tail(self.below[i], self.below[i + 1], position[inside] - edge[inside])
        rough = self.rough(i, v)
        value[inside] = np.where(rough, self.below[i + 1], v)
        resolved[inside] = ~rough
        with np.errstate(divide="ignore"):
            log10 = np.log10(value)
        log10[beyond] = log_bound
        return value, resolved, log10

    def amplitude_probability(self, level):
        """P(|Z| > level) for level >= 0: (value, resolved, log10)."""
        return add_bounded(self.probability_above(level), self.probability_below(-np.asarray(level)))

    def half_range(self, probability):
        if self.point:
            return abs(self.mean)
        if self.amplitude_probability(0.0)[0][0] <= probability:
            return 0.0
        low, high = 0.0, max(abs(self.window_low), abs(self.window_high))
        while self.amplitude_probability(high)[0][0] > probability:
            high *= 2
        while high - low > 1e-3 * self.cell:
            middle = (low + high) / 2
            if middle <= low or middle >= high:
                break
            if self.amplitude_probability(middle)[0][0] > probability:
                low = middle
            else:
                high = middle
        return high

    def density(self, x):
        """W(x) at cell resolution, cubic between cell centres where the law is smooth."""
        x = np.asarray(x, dtype=float)
        if self.point:
            return np.where(x == self.mean, INF, 0.0), np.ones(len(x), dtype=bool)
        n = len(self.cells)
        position = (x - self.first_centre) / self.cell
        rounded = np.floor(position + 0.5).astype(np.int64)
        inside = (rounded >= 0) & (rounded < n)
        out = np.zeros(len(x))
        resolved = np.zeros(len(x), dtype=bool)
        padded = np.concatenate([[0.0] * 3, self.cells, [0.0] * 3])
        at = lambda i: padded[i + 3]
        point = lambda i: (at(i) - (at(i + 1) - 2 * at(i) + at(i - 1)) / 24) / self.cell
        contained = at(np.where(inside, rounded, -3))
        floor_ = inside & (contained < self.floor)
        out[floor_] = self.floor / self.cell
        good = inside & ~floor_
        resolved[good] = True
        if not self.smooth:
            out[good] = np.maximum(0.0, contained[good] / self.cell)
        else:
            left = np.floor(position[good]).astype(np.int64)
            t = position[good] - left
            p0, p1, p2, p3 = point(left - 1), point(left), point(left + 1), point(left + 2)
            out[good] = np.maximum(0.0, -p0 * t * (t - 1) * (t - 2) / 6 + p1 * (t + 1) * (t - 1) * (t - 2) / 2 -
                                   p2 * (t + 1) * t * (t - 2) / 2 + p3 * (t + 1) * t * (t - 1) / 6)
        return out, resolved


def add_bounded(a, b):
    """The sum of two (value, resolved, log10) tails: resolved when both are, or when
    the unresolved one is below 1e-3 of the resolved one."""
    value = a[0] + b[0]
    log10 = np.logaddexp(a[2] * LN10, b[2] * LN10) * LOG10E
    bound_log = np.where(a[1], b[2], a[2])
    resolved_log = np.where(a[1], a[2], b[2])
    mixed = a[1] != b[1]
    resolved = np.where(mixed, bound_log < -3 + resolved_log, a[1] & b[1])
    return value, resolved, log10


def decision_error(law, code, levels, h0):
    """P_e of the decision with the impulse law alone added (DecisionErrorProbability):
    (log10 P_e, resolved)."""
    resolved_log, bound_log = -INF, -INF
    any_bound = False

    def add(weight, tail):
        nonlocal resolved_log, bound_log, any_bound
        if weight == 0:
            return
        value, ok, log10 = (float(np.ravel(v)[0]) for v in tail)
        term = math.log10(weight) + log10
        if ok:
            resolved_log = log_add(resolved_log * LN10, term * LN10) * LOG10E
        else:
            bound_log = log_add(bound_log * LN10, term * LN10) * LOG10E
            any_bound = True

    if code == 3:
        add(levels[1], law.probability_below(-h0))
        add(levels[-1], law.probability_above(h0))
    else:
        up = law.probability_above(h0 / 2)
        down = law.probability_below(-h0 / 2)
        add(levels[0], add_bounded(up, down))
        add(levels[1], down)
        add(levels[-1], up)
    total = log_add(resolved_log * LN10, bound_log * LN10) * LOG10E
    return total, not any_bound or bound_log < -3 + resolved_log


# --- 4: the three interferences together ----------------------------------------------


class ImpulsiveTails:
    """R(x) = P(Z > x, at least one impulse on the lattice) and P(Z < x, ...) at every
    cell edge: the lattice's tails less e^-Lambda times the Gaussian part's."""

    def __init__(self, law):
        cells = law.cells
        n = len(cells)
        self.law = law
        self.low, self.width = law.window_low, law.cell
        none = math.exp(-law.lattice_rate)
        mean, deviation = law.smooth_mean, law.smooth_deviation
        edges = self.low + np.arange(n + 1) * self.width
        if deviation > 0:
            z = (edges - mean) / deviation
            smooth_above = np.where(z > 40, 0.0, np.where(z < -40, 1.0, gaussian_tail(z)))
            smooth_below = np.where(z < -40, 0.0, np.where(z > 40, 1.0, gaussian_tail(-z)))
        else:
            first_node = round((self.low + self.width / 2) / self.width)
            position = mean / self.width
            node = math.floor(position)
            fraction = position - node
            first = first_node + np.arange(n + 1)
            smooth_above = np.where(node >= first, 1 - fraction, 0.0) + np.where(node + 1 >= first, fraction, 0.0)
            smooth_below = 1 - smooth_above
        self.above = np.maximum(0.0, np.concatenate([np.cumsum(cells[::-1])[::-1], [0.0]]) - none * smooth_above)
        self.below = np.maximum(0.0, np.concatenate([[0.0], np.cumsum(cells)]) - none * smooth_below)
        self.below[0] = 0.0
        resolved = np.flatnonzero(cells >= law.floor)
        self.first = int(resolved[0]) if len(resolved) else n
        self.last = int(resolved[-1]) + 1 if len(resolved) else 0

    def tail_above(self, x):
        """(values, resolved) of R at the array x."""
        position = (x - self.low) / self.width
        edge = np.floor(position)
        value = np.empty(len(x))
        resolved = np.ones(len(x), dtype=bool)
        before = position < 0
        value[before] = self.above[0]
        beyond = ~before & ~(edge < self.last)
        last = self.above[self.last - 1] if self.last > 0 else 1.0
        value[beyond] = np.minimum(np.exp(self.law.log_chernoff_above(x[beyond])), last)
        resolved[beyond] = False
        inside = ~before & ~beyond
        i = edge[inside].astype(np.int64)
        value[inside] = interpolate_tail(self.above[i], self.above[i + 1], position[inside] - edge[inside])
        return value, resolved

    def tail_below(self, x):
        position = (x - self.low) / self.width
        n = len(self.above) - 1
        edge = np.floor(position)
        value = np.empty(len(x))
        resolved = np.ones(len(x), dtype=bool)
        past = position >= n
        value[past] = self.below[-1]
        beyond = ~past & (~(edge >= self.first) | (self.first >= n))
        first = self.below[self.first + 1] if self.first + 1 < len(self.below) else 1.0
        value[beyond] = np.minimum(np.exp(self.law.log_chernoff_below(x[beyond])), first)
        resolved[beyond] = False
        inside = ~past & ~beyond
        i = edge[inside].astype(np.int64)
        value[inside] = interpolate_tail(self.below[i], self.below[i + 1], position[inside] - edge[inside])
        return value, resolved

    def resolved_above(self):
        return self.low + (self.last - 0.5) * self.width

    def resolved_below(self):
        return self.low + (self.first + 0.5) * self.width


def impulsive_part(f, m, reach, tail, log_level, bins):
    """(ln resolved, ln bounded) of E[R(m + w) | a_k]: w on a grid over [0, W], the
    chain tilted by exp(-theta w) where the eye is open."""
    if not f.range > 0 or m >= reach:
        value, ok = tail(np.array([m]))
        logv = math.log(value[0]) if value[0] > 0 else -INF
        return (logv, -INF) if ok[0] else (-INF, logv)
    window = min(f.range, reach - m)
    theta = 0.0
    if m > 0:
        value, ok = tail(np.array([m, m + window]))
        if ok.all() and (value > 0).all():
            theta = max(0.0, math.log(value[0] / value[1]) / window)
    step = window / bins
    last = bins + (0 if window < f.range else len(f.plan) + 1)
    mass, dropped, log_scale = split_grid(f.plan, f.classes, step, last, tilt=theta)
    base = log_scale - log_level
    b = np.flatnonzero(mass > 0)
    w = b * step
    value, ok = tail(m + w)
    with np.errstate(divide="ignore"):
        terms = base + np.log(mass[b]) + theta * w + np.log(value)
    resolved, bounded = log_sum(terms[ok]), log_sum(terms[~ok])
    if dropped > 0:
        log_dropped = min(0.0, base + math.log(dropped) + theta * f.range)
        edge, _ = tail(np.array([m + window]))
        if edge[0] > 0:
            bounded = log_add(bounded, log_dropped + math.log(edge[0]))
    return resolved, bounded


def combined_error(isi, source, y, noise, cells=1 << 12, bins=256, isi_bins=512):
    """log10 P_e and whether it is resolved, for ISI + impulses + noise (CombinedError.cpp)."""
    if source["rate"] == 0:
        return isi.error_probability(noise, bins=isi_bins), True
    law = ImpulseLaw(source, y, noise, cells, 1e-18, 1e-16)
    lattice = law.lattice_rate > 0
    none = math.exp(-law.lattice_rate) if lattice else 1.0
    code = isi.code
    resolved, bounded = -INF, -INF
    if lattice:
        tails = ImpulsiveTails(law)
        for level, side, threshold, _ in isi.margins:
            f, m = isi.margin_start(level, side, threshold)
            log_level = math.log(code.level_probability[level])
            if side > 0:
                r, bnd = impulsive_part(f, m, tails.resolved_above(), tails.tail_above, log_level, bins)
            else:
                r, bnd = impulsive_part(f, m, -tails.resolved_below(), lambda x: tails.tail_below(-x), log_level,
                                        bins)
            resolved = log_add(resolved, r + log_level)
            bounded = log_add(bounded, bnd + log_level)
    log_impulsive = log_add(resolved, bounded)
    # The part without impulses on the lattice, unless its worst cases put it below
    # 1e-12 of the other.
    mean, deviation = law.smooth_mean, law.smooth_deviation
    log_bound = -INF
    for level, side, _, margin in isi.margins:
        worst = margin + (mean if side < 0 else -mean)
        if not worst > 0 or not deviation > 0:
            log_bound = INF
            break
        log_bound = log_add(log_bound, math.log(code.level_probability[level]) + float(log_q(worst / deviation)))
    log_bound += math.log(none)
    computed = not (log_impulsive > -INF and log_bound <= log_impulsive + math.log(1e-12))
    if computed:
        log_without = isi.error_probability(deviation, mean, bins=isi_bins) * LN10 + math.log(none)
    else:
        log_without = log_bound
    log_resolved = log_add(resolved, log_without)
    log_lower = log_resolved if computed else resolved
    total = log_add(log_resolved, bounded)
    ok = bounded == -INF or bounded - log_lower <= math.log(1e-2)
    return total * LOG10E, ok


# --- 5: the line code's energy spectrum ---------------------------------------------------


def line_code_spectrum(code, inp):
    """S(f_k) and R(tau_k) of calculator 5 from the chain's resolvent (continuous part)."""
    p, level, pi = code.matrix, code.level.astype(float), code.pi
    n = len(level)
    # Aperiodic chains (every code of the suite): E = 1 pi, A = P - P E.
    e = np.outer(np.ones(n), pi)
    u = pi * level
    periodic = e @ level
    centred = level - periodic
    a = p - p @ e
    continuous = float(u @ centred)
    spectrum_input = inp["spectrum"]
    m = spectrum_input["M"]
    rate, interval = inp["R"], 1 / inp["R"]
    f = np.arange(m) * spectrum_input["fstep"] * rate
    z = np.exp(-2j * PI * f * interval)
    resolvent = np.eye(n)[None, :, :] - z[:, None, None] * a[None, :, :]
    form = (np.linalg.solve(resolvent, np.broadcast_to(centred.astype(complex), (m, n))[..., None])[..., 0] @ u).real
    symbols = np.maximum(0.0, 2 * form - continuous)
    width = inp["d"] * interval
    g = inp["U0"] * width * np.sinc(f * width)
    density = g * g / interval * symbols
    lags = (np.arange(m) - (m - 1) / 2) * spectrum_input["lagstep"] * interval
    s = lags / interval
    k0 = np.floor(s)
    x = s - k0
    need = np.abs(np.concatenate([k0, k0 + 1])).astype(int)
    covariance = {}
    v = centred.copy()
    for k in range(int(need.max()) + 1):
        covariance[k] = float(u @ v)
        v = a @ v
    c0 = np.array([covariance[abs(int(k))] for k in k0])
    c1 = np.array([covariance[abs(int(k) + 1)] for k in k0])
    d = inp["d"]
    correlation = inp["U0"] ** 2 * (c0 * np.maximum(0.0, d - x) + c1 * np.maximum(0.0, d - 1 + x))
    power = inp["U0"] ** 2 * d * continuous
    return f, density, lags, correlation, power


# --- 4: the eye diagram -------------------------------------------------------------------


class MersenneTwister64:
    """std::mt19937_64, so that the random traces are the suite's."""

    MASK = (1 << 64) - 1

    def __init__(self, seed):
        self.state = [seed & self.MASK]
        for i in range(1, 312):
            previous = self.state[-1]
            self.state.append((6364136223846793005 * (previous ^ (previous >> 62)) + i) & self.MASK)
        self.index = 312

    def __call__(self):
        if self.index >= 312:
            mt = self.state
            for i in range(312):
                x = (mt[i] & 0xFFFFFFFF80000000) | (mt[(i + 1) % 312] & 0x7FFFFFFF)
                mt[i] = mt[(i + 156) % 312] ^ (x >> 1) ^ (0xB5026F5AA96619E9 if x & 1 else 0)
            self.index = 0
        y = self.state[self.index]
        self.index += 1
        y ^= (y >> 29) & 0x5555555555555555
        y ^= (y << 17) & 0x71D67FFFEDA60000
        y ^= (y << 37) & 0xFFF7EEE000000000
        y ^= y >> 43
        return y & self.MASK


def random_sequence(code, length, random):
    uniform = lambda: (random() >> 11) * 2.0 ** -53
    u = uniform()
    state = 0
    for s in range(code.states):
        state = s
        if u < code.pi[s]:
            break
        u -= code.pi[s]
    while code.pi[state] == 0 and state > 0:
        state -= 1
    symbols = [int(code.level[state])]
    while len(symbols) < length:
        row = code.matrix[state]
        moves = np.flatnonzero(row > 0)
        u = uniform()
        nxt = int(moves[-1])
        for j in moves:
            if u < row[j]:
                nxt = int(j)
                break
            u -= row[j]
        state = nxt
        symbols.append(int(code.level[state]))
    return np.array(symbols)


def eye_diagram(pulse, isi, points, traces, seed):
    """The traces of calculator 4's eye at the optimum (MakeEyeDiagram): (symbols, values)."""
    code, span, period = isi.code, isi.span, pulse.T
    length = 2 * span + 1
    middle = (points - 1) // 2
    grid = pulse.grid(pulse.ts - period / 2 - span * period, points - 1, length * (points - 1) + 1)
    at_decision = pulse.isi_samples(span)
    # x(t_s + tau_i + n T) for slot i, position j of the window (weighing a_{k-S+j}).
    n = span - np.arange(length)
    table = grid[np.arange(points)[:, None] + (n + span)[None, :] * (points - 1)]
    table[middle] = at_decision[n + span]
    own = table[:, span].copy()
    own[middle] = isi.h0
    table[:, span] = 0.0

    def trace(symbols):
        return symbols[span] * own + table @ symbols

    first = []
    for level in code.levels:
        if code.lower_threshold(level) != -INF and len(first) < traces // 2:
            first.append(isi.extremes[level][0][1])
    if len(first) < traces // 2:
        first.append(isi.extremes[code.levels[-1]][1][1])
    random = MersenneTwister64(seed)
    while len(first) < traces // 2:
        first.append(random_sequence(code, length, random))
    symbols = np.array(first + [-s for s in first])
    values = np.array([trace(s) for s in symbols])
    return symbols, values


# --- the chain --------------------------------------------------------------------------


class Chain:
    """The chain's computations on one workspace, each pulse and ISI case formed once."""

    def __init__(self, folder):
        self.inp = inp = read_inputs(folder)
        self.scale = inp["noise"]["scale"]
        self.link = {"R": inp["R"], "U0": inp["U0"], "d": inp["d"], "taps": inp["taps"], "eps": inp["eps"],
                     "k": skin_constant(inp["a0"], inp["L"], inp["f0"]),
                     "knom": skin_constant(inp["a0"], inp["Lnom"], inp["f0"])}
        self.source = inp["source"]
        self.pulses, self.cases, self.moments = {}, {}, {}

    def pulse(self, alpha):
        if alpha not in self.pulses:
            self.pulses[alpha] = Pulse(self.link, alpha)
        return self.pulses[alpha]

    def case(self, alpha):
        if alpha not in self.cases:
            self.cases[alpha] = IsiCase(self.code, self.pulse(alpha).isi_samples(self.inp["S"]))
        return self.cases[alpha]

    def impulse(self, alpha):
        if alpha not in self.moments:
            self.moments[alpha] = impulse_moments(self.pulse(alpha), self.source)
        return self.moments[alpha]

    def noise_at(self, alpha):
        return float(noise_rows(self.inp["noise"], self.gains_file, [F32(alpha)])[0]) / self.scale

    def run(self):
        inp = self.inp
        # 11: the cable.
        gains, self.cable_impulse, _ = medium(inp)
        self.gains_file = np.array([float(F32(float(f"{g:.6g}"))) for g in gains])
        # 2: the noise sweep, read back as the calculators read its chart file.
        params = inp["noise"]
        self.alphas = [float(a) for a in sweep_alphas(params["s"])]
        deviations = noise_rows(params, self.gains_file, sweep_alphas(params["s"]))
        self.sigma_n = np.array([float(F32(float(f"{d:.6g}"))) for d in deviations]) / self.scale
        # 14: the signal and its code.
        self.code = code = Code(inp["code"], inp["p"])
        alpha = inp["alpha"]
        # 12, 13: the channel and the equaliser at the channel's roll-off.
        pulse = self.pulse(alpha)
        frequencies = np.arange(inp["q"]) / inp["q"] * inp["R"]
        self.channel_grid = pulse.grid(pulse.peak - 8 * pulse.T, 4, 65)
        self.channel_response = np.abs(pulse.pre_spectrum(frequencies) * pulse.transversal(frequencies))
        self.equaliser_response = np.abs(pulse.equaliser(frequencies))
        self.equaliser_impulse = pulse.equaliser_grid(-8 * pulse.T, 4, 65)
        # 5: the line code's spectrum.
        self.spectrum = line_code_spectrum(code, inp)
        # 6: the ISI at the channel's roll-off and over the sweep.
        isi = self.case(alpha)
        step, grids = isi.distribution()
        half = inp["isiX"] / self.scale if inp["isiX"] > 0 else (isi.peak if isi.peak > 0 else isi.h0 / 10)
        self.isi_density = bin_density(step, grids, inp["isiM"], half)
        noise_channel = self.noise_at(alpha)
        self.isi_channel = (isi.error_probability(0.0), isi.error_probability(noise_channel))
        self.isi_sweep = []
        for a, sigma in zip(self.alphas, self.sigma_n):
            case = self.case(a)
            self.isi_sweep.append((case.error_probability(0.0, bins=512), case.error_probability(sigma, bins=512)))
        # 1: the impulse interference over the sweep, its law alone and with the noise.
        self.impulse_sweep = []
        for a, sigma in zip(self.alphas, self.sigma_n):
            deviation, _, square = self.impulse(a)
            y = interference(self.pulse(a), self.source["tau"], square, 2048, 8)
            h0 = self.pulse(a).h0
            alone = decision_error(ImpulseLaw(self.source, y, 0.0, 1 << 14), inp["code"], code.level_probability, h0)
            noisy = decision_error(ImpulseLaw(self.source, y, sigma, 1 << 14), inp["code"], code.level_probability, h0)
            self.impulse_sweep.append((deviation, alone, noisy))
        # 3: the impulse law at the channel's roll-off.
        _, _, square = self.impulse(alpha)
        y = interference(pulse, self.source["tau"], square)
        cells = 1 << 16
        law = ImpulseLaw(self.source, y, noise_channel, cells)
        if not law.point and 0 < law.smooth_deviation < 4 * law.cell:
            factor = math.ceil(4 * law.cell / law.smooth_deviation)
            cells = min(1 << 20, (1 << 16) * next_power_of_two(min(factor, 1024)))
            law = ImpulseLaw(self.source, y, noise_channel, cells)
        half = inp["impX"] / self.scale if inp["impX"] > 0 else law.half_range(1e-6)
        if not half > 0:
            half = 1 / self.scale
        m = inp["impM"]
        x = half * (2 * np.arange(m) - (m - 1)) / (m - 1)
        self.impulse_table = (x, law.density(x), law.amplitude_probability(np.abs(x)), cells)
        # 4: the best roll-off.
        self.rows = [self.row(a, s, True) for a, s in zip(self.alphas, self.sigma_n)]
        self.optimum = self.find_optimum()
        best = self.optimum["row"]
        self.eye = eye_diagram(self.pulse(best["alpha"]), self.case(best["alpha"]), inp["eyeP"], inp["eyeM"],
                               inp["seed"])

    def row(self, alpha, noise, error_probability):
        pulse, isi = self.pulse(alpha), self.case(alpha)
        deviation, mean, square = self.impulse(alpha)
        total = math.sqrt(noise ** 2 + deviation ** 2 + isi.deviation ** 2)
        ternary = self.inp["code"] != 3
        row = {"alpha": alpha, "h0": pulse.h0, "noise": noise, "impulse": deviation, "isi": isi.deviation,
               "sigma": total, "eye": isi.eye,
               "protection": 20 * math.log10(pulse.h0 / ((2 if ternary else 1) * total)) if total > 0 else INF}
        if error_probability:
            y = interference(pulse, self.source["tau"], square, 512, 4) if self.source["rate"] > 0 else None
            row["log10"], row["resolved"] = combined_error(isi, self.source, y, noise)
        return row

    def find_optimum(self):
        rows, alphas = self.rows, self.alphas
        by_deviation = False
        least = lambda among: min((i for i in range(len(rows)) if among(rows[i])), key=lambda i: rows[i]["sigma"],
                                  default=None)
        if self.inp["criterion"] == 1:
            grid_row = least(lambda r: True)
        else:
            grid_row = least(lambda r: r["log10"] == -INF)
            if grid_row is None:
                grid_row = least(lambda r: not r["resolved"])
            by_deviation = grid_row is not None
            if grid_row is None:
                grid_row = min(range(len(rows)), key=lambda i: rows[i]["log10"])
        deviation_criterion = self.inp["criterion"] == 1 or by_deviation
        evaluations = 0

        def objective(alpha):
            nonlocal evaluations
            evaluations += 1
            if deviation_criterion:
                return self.row(alpha, self.noise_at(alpha), False)["sigma"]
            return max(self.row(alpha, self.noise_at(alpha), True)["log10"], -sys.float_info.max)

        alpha = alphas[grid_row]
        low, high = alphas[max(0, grid_row - 1)], alphas[min(grid_row + 1, len(alphas) - 1)]
        refined = False
        if len(alphas) >= 2:
            # Boost's Brent at 14 bits stops within 2^-13 |x| + 2^-15 of the minimum;
            # the bounded method's tolerance is xatol/3 + sqrt(eps)|x|.
            tolerance = 2.0 ** -13
            found = optimize.minimize_scalar(objective, bounds=(low, high), method="bounded",
                                             options={"xatol": 3 * (tolerance * (low + high) / 2 + tolerance / 4),
                                                      "maxiter": 39})
            if found.fun < objective(alpha):
                alpha, refined = float(found.x), True
        best = self.row(alpha, self.noise_at(alpha), True)
        group = lambda r: 0 if r["log10"] == -INF else (2 if r["resolved"] else 1)
        if by_deviation and refined and group(best) > group(rows[grid_row]):
            alpha, refined = alphas[grid_row], False
            best = self.row(alpha, self.noise_at(alpha), True)
        return {"row": best, "grid_row": grid_row, "low": low, "high": high, "refined": refined,
                "evaluations": evaluations}


# --- the printout and the check ---------------------------------------------------------


def figures(chain):
    """[(A, alpha, h0, sigma_n, sigma_imp, sigma_ISI, sigma, log10, resolved)] in result units."""
    u = chain.scale
    return [(a + 1, r["alpha"], r["h0"] * u, r["noise"] * u, r["impulse"] * u, r["isi"] * u, r["sigma"] * u,
             r["log10"], r["resolved"]) for a, r in enumerate(chain.rows)]


def suite_figures(folder):
    """The same figures and the optimum from the suite's output_app_4_ddia.txt."""
    with open(os.path.join(folder, "output_app_4_ddia.txt"), "rb") as stream:
        lines = stream.read().decode("cp1251").splitlines()
    header = next(i for i, line in enumerate(lines) if line.split()[:3] == ["A", "alpha", "h0"])
    rows = []
    for line in lines[header + 1:]:
        words = line.split()
        if not words:
            break
        resolved = words[-1] != "граница"
        if not resolved:
            words = words[:-1]
        numbers = [-INF if w == "-беск." else INF if w == "беск." else float(w) for w in words[1:]]
        log10 = numbers[-1] if len(numbers) >= 9 else -INF
        rows.append((int(words[0]), *numbers[:6], log10, resolved))
    text = "\n".join(lines)
    alpha = float(re.search(r"Оптимальный коэффициент скругления alpha = (\S+)", text).group(1))
    log10 = re.search(r"Вероятность ошибки от всех трех помех: .*log10 P_e (?:<=|=) (\S+)", text).group(1)
    return rows, alpha, -INF if log10.startswith("-беск") else float(log10.rstrip(","))


RELATIVE_TOLERANCE = 1e-4
LOG10_TOLERANCE = 0.02
BOUND_TOLERANCE = 1.0
DEEP_TOLERANCE = 1e-5


def log10_tolerance(log10, resolved):
    if not resolved:
        return BOUND_TOLERANCE
    return max(LOG10_TOLERANCE, DEEP_TOLERANCE * abs(log10)) if math.isfinite(log10) else LOG10_TOLERANCE


def check(chain, folder):
    mine = figures(chain)
    theirs, alpha, log10 = suite_figures(folder)
    problems = []
    if len(mine) != len(theirs):
        problems.append(f"{len(mine)} rows against the suite's {len(theirs)}")
    names = ("alpha", "h0", "sigma_n", "sigma_imp", "sigma_ISI", "sigma")
    worst = {name: 0.0 for name in names + ("log10 P_e", "bounds")}
    for a, b in zip(mine, theirs):
        for i, name in enumerate(names, 1):
            scale = max(abs(a[i]), abs(b[i]))
            off = abs(a[i] - b[i]) / scale if scale > 0 else 0.0
            worst[name] = max(worst[name], off)
            if off > RELATIVE_TOLERANCE:
                problems.append(f"row {a[0]}: {name} {a[i]:.6g} against the suite's {b[i]:.6g}")
        if a[7] == b[7] == -INF:
            off = 0.0
        else:
            off = abs(a[7] - b[7])
        kind = "log10 P_e" if b[8] else "bounds"
        worst[kind] = max(worst[kind], off)
        if not off <= log10_tolerance(b[7], b[8]) or a[8] != b[8]:
            problems.append(f"row {a[0]}: log10 P_e {'' if a[8] else '<= '}{a[7]:.6g} against the suite's "
                            f"{'' if b[8] else '<= '}{b[7]:.6g}")
    best = chain.optimum["row"]
    if abs(best["alpha"] - alpha) > 1.0 / len(chain.alphas):
        problems.append(f"optimum alpha {best['alpha']:.6g} against the suite's {alpha:.6g}")
    off_log = 0.0 if best["log10"] == log10 == -INF else abs(best["log10"] - log10)
    if not off_log <= log10_tolerance(log10, True):
        problems.append(f"optimum log10 P_e {best['log10']:.6g} against the suite's {log10:.6g}")
    summary = ", ".join(f"{name} {value:.2g}" + ("" if name in ("log10 P_e", "bounds") else " rel.")
                        for name, value in worst.items())
    return problems, (f"largest differences from the suite over {len(theirs)} rows: {summary}; optimum alpha "
                      f"{abs(best['alpha'] - alpha):.2g}, its log10 P_e {off_log:.2g}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder", metavar="DIR")
    parser.add_argument("--check", metavar="FOLDER", help="compare with FOLDER/output_app_4_ddia.txt")
    parser.add_argument("--times", metavar="FILE", help="write the computation's wall and CPU ms to FILE")
    args = parser.parse_args()
    wall, cpu = time.perf_counter(), time.process_time()
    chain = Chain(args.folder)
    chain.run()
    wall, cpu = (time.perf_counter() - wall) * 1e3, (time.process_time() - cpu) * 1e3
    if args.times:
        with open(args.times, "w") as out:
            out.write(f"{wall:.3f} {cpu:.3f}\n")
    print(f"{'A':>4} {'alpha':>9} {'h0':>13} {'sigma_n':>11} {'sigma_imp':>11} {'sigma_ISI':>11} {'sigma':>11} "
          f"{'log10 P_e':>13}")
    for a, alpha, h0, sn, si, sisi, s, log10, resolved in figures(chain):
        print(f"{a:4d} {alpha:9.6g} {h0:13.6g} {sn:11.6g} {si:11.6g} {sisi:11.6g} {s:11.6g} "
              f"{'' if resolved else '<='}{log10:11.6g}")
    best = chain.optimum["row"]
    print(f"optimum alpha {best['alpha']:.6g} log10 P_e {'' if best['resolved'] else '<= '}{best['log10']:.6g}")
    if args.check:
        problems, summary = check(chain, args.check)
        print(summary)
        if problems:
            print("MISMATCH with the suite's output_app_4_ddia.txt:\n  " + "\n  ".join(problems), file=sys.stderr)
            return 1
        print("the figures agree with the suite's output_app_4_ddia.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main())
