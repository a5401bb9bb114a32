#!/usr/bin/env python3
"""Writes the demo working directory of Quellin: every file the program's commands read.

The files stand in for what the calculators of the suite leave behind, so that every display
command, every chart window and the noise calculation have something meaningful to show, all
for one regenerator section:

* the cable, a 0.7/2.9 mm coaxial pair whose loss grows with the square root of frequency:
  the suite's own medium calculator (quellin-medium) writes its three files from
  input_app_11.txt;
* the thermal noise at the decision device: the suite's own noise command (quellin-noise)
  writes its chart file from input_app_2.txt and the medium's gain table;
* everything else is computed here from a small model that takes the cable's gains from the
  medium's table: a Nyquist (raised-cosine) channel swept over its roll-off factor, impulse
  interference weighted by the equaliser, intersymbol interference from a sampling phase error
  and residual echoes, an AMI line code with half-width (RZ) pulses.

The two tools must be built first; the script runs them in a scratch folder and copies their
files in. Their folder is the build folder (its tools/ subfolders are searched) or any folder
that holds both, given by --tools DIR or QUELLIN_TOOLS, by default the checkout's build/:

    cmake --build build --target quellin-medium quellin-noise
    python3 demo/make_demo.py [--tools DIR] [-v]

Only the Python 3 standard library is used, and every number comes from a fixed formula, a
fixed-seed generator or the tools, so each run writes the same bytes. The files are
Windows-1251 text with CR LF line ends, numbers in the program's own notation (general
notation, 6 significant digits).
"""

import argparse
import math
import os
import struct
import subprocess
import sys
import tempfile

OUT_DIR = os.path.dirname(os.path.abspath(__file__))
REPO_DIR = os.path.dirname(OUT_DIR)

BULLET = "\u2022"  # byte 0x95 in Windows-1251, the axis cell of the text charts
MARK = "*"
CELL_GAP = "   "  # every text chart cell is followed by three spaces
VALUE_GAP = " " * 12  # the gap after each value in a row of values
TITLE_INDENT = " " * 11

# ---------------------------------------------------------------------------------------------
# Parameters of the model (the noise ones are written to input_app_2.txt)
# ---------------------------------------------------------------------------------------------

# The cable section (written to input_app_11.txt): an E1 regenerator section of 0.7/2.9 mm
# coaxial pair, ITU-T G.621: 8.9 dB/km at 1 MHz and 10 degrees C, 75 ohms. 2.2 km lose
# 19.8 dB at half the clock rate.
RESPONSE_COUNT = 100  # q: gains at f = (i - 1) / q in units of the clock rate, i = 1..q
IMPULSE_COUNT = 200  # n: impulse response samples, 8 per symbol interval, 25 intervals
SYMBOL_RATE_MBAUD = 2.048
CABLE_LENGTH_KM = 2.2
CABLE_ATTENUATION_DB_PER_KM = 8.9
REFERENCE_FREQUENCY_MHZ = 1.0

CANVAS_SCALE_X = 16  # x step of the noise chart: 50 points span 784 px of the 850 px window
SWEEP_COUNT = 50  # s: roll-off values; the chart windows are scaled for 50 samples
CHART_ROW_STEP = 1
CHART_COLUMN_STEP = 1
RESULT_SCALE = 1e6  # volts to microvolts
BOLTZMANN = 1.38e-23  # J/K
NOISE_FACTOR_DB = 6.0
INPUT_RESISTANCE = 75.0  # ohms, coaxial line
TEMPERATURE = 290.0  # K
BAND_SCALE = 2.048e6  # Hz: the clock rate of an E1 stream, the unit of normalised frequency
CHART_LEVEL_SCALE = 1.0

CLOCK_HZ = BAND_SCALE
SYMBOL_S = 1.0 / CLOCK_HZ

IMPULSE_AMPLITUDE_V = 2e-4  # peak of one interference impulse at the regenerator input
IMPULSE_TIME_CONSTANT_S = 0.5 * SYMBOL_S  # exponential impulse exp(-t / tau)
IMPULSE_RATE_HZ = 500.0  # mean number of impulses per second

SIGNAL_AMPLITUDE_UV = 50.0  # pulse peak at the decision device
SAMPLING_PHASE_ERROR = 0.1  # in symbol intervals
POSTCURSOR_ECHO = 0.08  # residual echoes left by the equaliser, relative to the pulse peak
PRECURSOR_ECHO = -0.03
ISI_SPAN = 20  # neighbours taken into account on each side

EYE_POINTS_PER_TRACE = 10  # divides 50, so the eye window's scale fits
EYE_TRACE_COUNT = 8  # 10 x 8 = 80 samples, within the 99-sample buffer of the chart windows
EYE_X_STEP = 16  # trace spans q * (p - 1) * step = 5 * 9 * 16 = 720 px
EYE_SEED = 20480  # seed of the symbol sequence

CHART_X_STEP = 16
CHART_SAMPLES = 50
MAX_CHART_SAMPLES = 99


# ---------------------------------------------------------------------------------------------
# Number formatting, as the program's number streams write and read numbers
# ---------------------------------------------------------------------------------------------


def Single(x):
    """Rounds a double to the nearest single-precision value."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


def Num(x):
    """A float written the program's way: single precision, general notation, 6 digits."""
    text = "%.6g" % Single(x)
    return "0" if text == "-0" else text


def ReadBack(x):
    """The single-precision value the program gets when it reads Num(x) back."""
    return Single(float(Num(x)))


def ValueRows(values, endWithLineEnd):
    """Values in rows of five, each followed by twelve spaces, as the noise calculation writes."""
    out = []
    for index, value in enumerate(values, start=1):
        out.append(Num(value) + VALUE_GAP)
        if index % 5 == 0:
            out.append("\n")
    if endWithLineEnd and len(values) % 5 != 0:
        out.append("\n")
    return "".join(out)


def CurveChartFile(values, xStep):
    assert 2 <= len(values) <= MAX_CHART_SAMPLES
    return "%d\n%d\n" % (len(values), xStep) + ValueRows(values, True)


def EyeChartFile(traces, xStep):
    points = len(traces[0])
    assert all(len(t) == points for t in traces)
    assert 50 % points == 0 and points * len(traces) <= MAX_CHART_SAMPLES
    samples = [v for trace in traces for v in trace]
    return "%d\n%d\n%d\n" % (points, len(traces), xStep) + ValueRows(samples, True)


# ---------------------------------------------------------------------------------------------
# Text charts
# ---------------------------------------------------------------------------------------------


def SweepTextChart(values, title):
    """A square text chart of a roll-off sweep, laid out as the noise calculation lays out its own:
    one column per roll-off step, one line per level, bullets on the left column and the bottom
    line, the level of a value truncated from (value - min) / ((max - min) / s)."""
    count = len(values)
    high, low = max(values), min(values)
    levelStep = (high - low) / count * CHART_LEVEL_SCALE
    grid = [[" "] * (count + 1) for _ in range(count + 1)]  # grid[step][level]
    for step in range(1, count + 1):
        if step == 1:
            for level in range(1, count + 1):
                grid[1][level] = BULLET
        grid[step][1] = BULLET
        level = int((values[step - 1] - low) / levelStep)
        if 0 <= level <= count:
            grid[step][level] = MARK
    lines = [" " * 69 + title]
    for row in range(1, count + 1, CHART_ROW_STEP):
        level = count - row + 1
        lines.append(
            "".join(grid[c][level] + CELL_GAP for c in range(1, count + 1, CHART_COLUMN_STEP))
        )
    lines.append("0.0" + "    " * count + "1")
    lines.append("")
    return lines


def LevelTextChart(series, rows, leftLabel, rightLabel):
    """A text chart of one or more series on a common grid: one column per sample, `rows` levels,
    the value rounded to the nearest level. The left column and the zero line are drawn with
    bullets; every cell is followed by three spaces. Returns the chart lines, the label line
    under it and the value of one level."""
    columns = len(series[0])
    low = min(0.0, min(min(s) for s in series))
    high = max(0.0, max(max(s) for s in series))
    levelStep = (high - low) / (rows - 1)

    def Level(v):
        return int(math.floor((v - low) / levelStep + 0.5))

    grid = [[" "] * columns for _ in range(rows)]  # grid[level][column], level 0 at the bottom
    zero = Level(0.0)
    for level in range(rows):
        grid[level][0] = BULLET
    for column in range(columns):
        grid[zero][column] = BULLET
    for s in series:
        for column, v in enumerate(s):
            grid[Level(v)][column] = MARK
    lines = ["".join(cell + CELL_GAP for cell in grid[level]) for level in range(rows - 1, -1, -1)]
    width = columns * 4
    lines.append(leftLabel + " " * max(1, width - len(leftLabel) - len(rightLabel)) + rightLabel)
    return lines, levelStep


# ---------------------------------------------------------------------------------------------
# The model
# ---------------------------------------------------------------------------------------------


def Sinc(x):
    return 1.0 if x == 0 else math.sin(math.pi * x) / (math.pi * x)


def CableLossAtNyquistDb():
    """The cable's loss at half the clock rate, from the parameters as the medium reads them."""
    a0, length = Single(CABLE_ATTENUATION_DB_PER_KM), Single(CABLE_LENGTH_KM)
    rate, f0 = Single(SYMBOL_RATE_MBAUD), Single(REFERENCE_FREQUENCY_MHZ)
    return a0 * length * math.sqrt(rate / 2 / f0)


def CablePhase(gain):
    """Skin-effect phase for a gain of the medium's table: as many radians as the loss has
    nepers (the minimum-phase section, linear delay left out)."""
    return -math.log(gain)


def NyquistAmplitude(f, alpha):
    """Raised-cosine amplitude response, 0.5 at f = 0.5 (the form the noise calculation uses)."""
    if f <= (1 - alpha) * 0.5:
        return 1.0
    if f >= (1 + alpha) * 0.5:
        return 0.0
    return 0.5 * (1 - math.sin(math.pi / alpha * (f - 0.5)))


def RaisedCosinePulse(t, alpha):
    """Impulse response of the raised-cosine channel, 1 at t = 0, zeros at the other integers."""
    x = 2 * alpha * t
    if abs(abs(x) - 1) < 1e-9:
        return math.pi / 4 * Sinc(1 / (2 * alpha))
    return Sinc(t) * math.cos(math.pi * alpha * t) / (1 - x * x)


def EqualisedPulse(t, alpha):
    """The pulse at the decision device: the Nyquist pulse plus the echoes the equaliser leaves."""
    return (
        RaisedCosinePulse(t, alpha)
        + POSTCURSOR_ECHO * RaisedCosinePulse(t - 1, alpha)
        + PRECURSOR_ECHO * RaisedCosinePulse(t + 1, alpha)
    )


def RollOffs():
    return [0.00001 + (step - 1) / SWEEP_COUNT for step in range(1, SWEEP_COUNT + 1)]


def NyquistSweep(weights):
    """Sum of weight_i x (raised-cosine amplitude)^2 over the channel samples, per roll-off step,
    in the noise command's way (each quantity stored in single precision, the frequency
    accumulated step by step, the loop left at the edge of the stop band), so that the impulse
    interference is weighted exactly like the thermal noise."""
    q, s = RESPONSE_COUNT, SWEEP_COUNT
    df = Single(1.0 / q)
    dAlpha = Single(1.0 / s)
    alpha = Single(0.00001)
    pi = Single(3.1415925)
    sums = []
    for _ in range(s):
        total = 0.0
        f = 0.0
        for i in range(q):
            weight = weights[i]
            if (1 - alpha) * 0.5 >= f:
                term = weight
            else:
                term = Single(weight * (0.5 * (1 - math.sin((pi / alpha) * (f - 0.5)))) ** 2)
            total = Single(total + term)
            f = Single(f + df)
            if (1 + alpha) * 0.5 <= f:
                break
        alpha = Single(alpha + dAlpha)
        sums.append(total)
    return sums


def ImpulseSpectrum(fHz):
    """Amplitude spectrum of one exponential interference impulse, V/Hz."""
    tau = IMPULSE_TIME_CONSTANT_S
    return IMPULSE_AMPLITUDE_V * tau / math.sqrt(1 + (2 * math.pi * fHz * tau) ** 2)


def ImpulseDeviations(response):
    """Deviation of the impulse interference at the decision device, microvolts: a Poisson stream
    of impulses entering at the regenerator input, weighted like the thermal noise."""
    q = RESPONSE_COUNT
    weights = [(ImpulseSpectrum(i / q * CLOCK_HZ) / response[i]) ** 2 for i in range(q)]
    return [
        math.sqrt(2 * IMPULSE_RATE_HZ * total * CLOCK_HZ / q) * 1e6 for total in NyquistSweep(weights)
    ]


def IsiCoefficients(alpha):
    """Values of the neighbouring pulses at the (mistimed) sampling instant, n = -span..span, n != 0."""
    return [
        EqualisedPulse(n + SAMPLING_PHASE_ERROR, alpha)
        for n in range(-ISI_SPAN, ISI_SPAN + 1)
        if n != 0
    ]


def IsiDeviation(alpha):
    """RMS intersymbol interference for independent equiprobable symbols +-1, microvolts."""
    return SIGNAL_AMPLITUDE_UV * math.sqrt(sum(c * c for c in IsiCoefficients(alpha)))


def EyeOpening(alpha):
    """Worst-case eye opening at the sampling instant, relative to the undistorted opening."""
    return EqualisedPulse(SAMPLING_PHASE_ERROR, alpha) - sum(abs(c) for c in IsiCoefficients(alpha))


class Lcg:
    """A fixed linear congruential generator, so the symbol sequence never depends on Python."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def Bit(self):
        self.state = (1103515245 * self.state + 12345) & 0x7FFFFFFF
        return (self.state >> 16) & 1


def EyeTraces(alpha, pointsPerTrace, traceCount):
    """Traces of one symbol interval each, from -T/2 to +T/2 around the sampling instant. The
    second half of the traces repeats the first half with the polarity of every symbol inverted,
    so the samples are exactly symmetric about zero and the eye window fills its height."""
    gen = Lcg(EYE_SEED)
    half = traceCount // 2
    symbols = [1 if gen.Bit() else -1 for _ in range(half + 2 * ISI_SPAN)]
    traces = []
    for j in range(half):
        centre = ISI_SPAN + j
        trace = []
        for k in range(pointsPerTrace):
            t = -0.5 + k / (pointsPerTrace - 1)
            v = sum(
                symbols[n] * EqualisedPulse(t + centre - n, alpha)
                for n in range(centre - ISI_SPAN, centre + ISI_SPAN + 1)
            )
            trace.append(SIGNAL_AMPLITUDE_UV * v)
        traces.append(trace)
    traces += [[-v for v in trace] for trace in traces]
    return traces, symbols[ISI_SPAN : ISI_SPAN + half]


def IsiDensity(alpha, points):
    """Density of the intersymbol interference: the exact distribution of sum(+-c_n) on a fine
    grid, smoothed by a Gaussian window of a tenth of the peak distortion."""
    coefficients = [SIGNAL_AMPLITUDE_UV * c for c in IsiCoefficients(alpha)]
    peak = sum(abs(c) for c in coefficients)
    width = peak / 400.0
    size = 801
    centre = 400
    mass = [0.0] * size
    mass[centre] = 1.0
    for c in coefficients:
        shift = int(round(c / width))
        moved = [0.0] * size
        for i, m in enumerate(mass):
            if m:
                moved[i + shift] += 0.5 * m
                moved[i - shift] += 0.5 * m
        mass = moved
    smooth = peak / 10.0
    lo, hi = -peak - 2 * smooth, peak + 2 * smooth
    xs = [lo + (hi - lo) * k / (points - 1) for k in range(points)]
    norm = 1.0 / (smooth * math.sqrt(2 * math.pi))
    density = []
    for x in xs:
        total = 0.0
        for i, m in enumerate(mass):
            if m:
                total += m * math.exp(-0.5 * ((x - (i - centre) * width) / smooth) ** 2)
        density.append(total * norm)
    return xs, density, peak, smooth


def LaplaceDensity(sigma, points):
    b = sigma / math.sqrt(2)
    xs = [-4 * sigma + 8 * sigma * k / (points - 1) for k in range(points)]
    return xs, [math.exp(-abs(x) / b) / (2 * b) for x in xs]


def AmiSpectrum(f):
    """Energy spectrum of AMI with half-width pulses, f in units of the clock rate (unnormalised)."""
    return Sinc(f / 2) ** 2 * math.sin(math.pi * f) ** 2


def AmiCorrelation(tau):
    """Correlation function of AMI with half-width pulses, tau in symbol intervals, R(0) = 1."""

    def Triangle(x):
        return max(0.0, 1 - 2 * abs(x))

    return Triangle(tau) - 0.5 * (Triangle(tau - 1) + Triangle(tau + 1))


def EqualiserGain(f, alpha, response_at_f):
    return NyquistAmplitude(f, alpha) / response_at_f


def EqualiserImpulseResponse(t, alpha, response):
    q = RESPONSE_COUNT
    total = EqualiserGain(0.0, alpha, response[0])
    for i in range(1, q):
        f = i / q
        total += 2 * EqualiserGain(f, alpha, response[i]) * math.cos(2 * math.pi * f * t + CablePhase(response[i]))
    return total / q


# ---------------------------------------------------------------------------------------------
# Files
# ---------------------------------------------------------------------------------------------


def Table(rows, widths):
    """Left-aligned columns of the given widths, trailing blanks dropped."""
    return ["".join(cell.ljust(w) for cell, w in zip(row, widths)).rstrip() for row in rows]


def NoiseParameterFile():
    lines = [
        "%d" % RESPONSE_COUNT,
        "%d" % CANVAS_SCALE_X,
        "%d" % SWEEP_COUNT,
        "%d" % CHART_ROW_STEP,
        "%d" % CHART_COLUMN_STEP,
        Num(RESULT_SCALE),
        Num(BOLTZMANN),
        Num(NOISE_FACTOR_DB),
        Num(INPUT_RESISTANCE),
        Num(TEMPERATURE),
        Num(BAND_SCALE),
        Num(CHART_LEVEL_SCALE),
    ]
    return "\n".join(lines) + "\n"


def MediumParameterFile():
    lines = [
        "%d" % RESPONSE_COUNT,
        "%d" % IMPULSE_COUNT,
        Num(SYMBOL_RATE_MBAUD),
        Num(CABLE_LENGTH_KM),
        Num(CABLE_ATTENUATION_DB_PER_KM),
        Num(REFERENCE_FREQUENCY_MHZ),
    ]
    return "\n".join(lines) + "\n"


def SweepSummary(title, code, meaning, values, extraLines):
    """One of the four files behind the buttons: the deviation over the roll-off sweep."""
    alphas = RollOffs()
    picked = list(range(0, SWEEP_COUNT, 5)) + [SWEEP_COUNT - 1]
    rows = [["   Шаг", "Коэффициент скругления", "Значение, мкВ"]]
    rows += [["   %d" % (i + 1), Num(alphas[i]), Num(values[i])] for i in picked]
    lines = [TITLE_INDENT + title, "", "Обозначение: " + code, meaning, ""]
    lines += extraLines
    lines += [
        "Число циклов для характеристики канала Найквиста=%d" % SWEEP_COUNT,
        "",
    ]
    lines += Table(rows, [10, 26, 16])
    top = max(range(SWEEP_COUNT), key=lambda i: values[i])
    bottom = min(range(SWEEP_COUNT), key=lambda i: values[i])
    lines += [
        "",
        "Максимальное значение=%s  (коэффициент скругления %s)" % (Num(values[top]), Num(alphas[top])),
        "Минимальное значение=%s  (коэффициент скругления %s)" % (Num(values[bottom]), Num(alphas[bottom])),
        "",
    ]
    return "\n".join(lines)


def Numbers(data):
    """The numbers of a file the tools wrote, read as the program reads them (single precision)."""
    return [Single(float(token)) for token in data.decode("cp1251").split()]


def Build(toolFiles):
    """All files but the tools' own: the cable's gains and the noise sweep come from them."""
    dachx = Numbers(toolFiles["output_app_11_dachx.txt"])
    response = dachx[2:]  # after the lead values L and R
    assert len(response) == RESPONSE_COUNT and min(response) > 0
    cdn = Numbers(toolFiles["output_app_2_cdn.txt"])
    noise = cdn[2:]  # after the count and the x step
    assert len(noise) == SWEEP_COUNT
    alphas = RollOffs()
    impulse = ImpulseDeviations(response)
    isi = [IsiDeviation(a) for a in alphas]
    opening = [EyeOpening(a) for a in alphas]
    total = [math.sqrt(n * n + i * i + m * m) for n, i, m in zip(noise, impulse, isi)]
    best = min(range(SWEEP_COUNT), key=lambda i: total[i])
    alphaOpt = alphas[best]
    files = {}


    # --- calculator 1: impulse interference at the decision device over the roll-off sweep
    imp_params = [
        "Амплитуда импульса помехи на входе регенератора, В=%s" % Num(IMPULSE_AMPLITUDE_V),
        "Постоянная времени импульса помехи, с=%s" % Num(IMPULSE_TIME_CONSTANT_S),
        "Средняя частота следования импульсов помехи, 1/с=%s" % Num(IMPULSE_RATE_HZ),
        "Тактовая частота, Гц=%s" % Num(CLOCK_HZ),
        "Затухание кабеля на полутактовой частоте=%s  DB" % Num(CableLossAtNyquistDb()),
    ]
    ddp = [TITLE_INDENT + "Расчет импульсной помехи", ""]
    for line in imp_params:
        ddp += [line, ""]
    ddp += [
        "Число циклов для характеристики канала Найквиста=%d" % SWEEP_COUNT,
        "",
        TITLE_INDENT + "СКО импульсной помехи на входе решающего устройства, мкВ",
        "",
    ]
    text = "\n".join(ddp) + "\n" + ValueRows(impulse, True)
    text += "\nМаксимальное значение=%s\nМинимальное значение=%s\n" % (Num(max(impulse)), Num(min(impulse)))
    files["output_app_1_ddp.txt"] = text
    files["output_app_1_gdp.txt"] = "\n".join(
        SweepTextChart(impulse, "График СКО импульсной помехи на входе решающего устройства")
    ) + "\n"
    files["output_app_1_cdp.txt"] = CurveChartFile(impulse, CHART_X_STEP)

    # --- buttons: the four deviation summaries
    files["output_app_31.txt"] = SweepSummary(
        "СКО импульсной помехи на входе решающего устройства",
        "Gд имп",
        "Помеха поступает на вход регенератора и проходит корректирующий усилитель.",
        impulse,
        imp_params[:3],
    )
    noiseAndImpulse = [math.sqrt(n * n + i * i) for n, i in zip(noise, impulse)]
    files["output_app_32.txt"] = SweepSummary(
        "СКО суммарной помехи (тепловой шум и импульсная помеха) на выходе КУ",
        "Gш ку имп",
        "Тепловой шум рассчитан по файлам input_app_2.txt и output_app_11_dachx.txt.",
        noiseAndImpulse,
        ["Шум фактор=%s  DB" % Num(NOISE_FACTOR_DB), "Входное сопротивление=%s  Ом" % Num(INPUT_RESISTANCE)],
    )
    isi_params = [
        "Амплитуда импульса на входе решающего устройства, мкВ=%s" % Num(SIGNAL_AMPLITUDE_UV),
        "Ошибка фазы стробирования, доля тактового интервала=%s" % Num(SAMPLING_PHASE_ERROR),
        "Остаточные выбросы после коррекции: предыдущий=%s, последующий=%s"
        % (Num(PRECURSOR_ECHO), Num(POSTCURSOR_ECHO)),
    ]
    files["output_app_33.txt"] = SweepSummary(
        "СКО межсимвольной помехи на входе решающего устройства",
        "Gд мсп",
        "Двоичные символы +1 и -1 равновероятны и независимы; учитываются по %d соседних символов"
        " с каждой стороны."
        % ISI_SPAN,
        isi,
        isi_params,
    )
    noiseAndIsi = [math.sqrt(n * n + m * m) for n, m in zip(noise, isi)]
    files["output_app_34.txt"] = SweepSummary(
        "СКО суммарной помехи (тепловой шум и межсимвольная помеха) на выходе КУ",
        "Gш ку мсп",
        "Тепловой шум рассчитан по файлам input_app_2.txt и output_app_11_dachx.txt.",
        noiseAndIsi,
        isi_params[:1],
    )

    # --- calculator 3: density of the impulse interference
    sigmaImp = impulse[best]
    xs, w = LaplaceDensity(sigmaImp, CHART_SAMPLES)
    dpw = [
        TITLE_INDENT + "Плотность вероятности импульсной помехи на входе решающего устройства",
        "",
        "Закон распределения: Лапласа, W(x) = exp(-|x|/b) / (2b), b = G/sqrt(2)",
        "Коэффициент скругления канала Найквиста=%s" % Num(alphaOpt),
        "СКО импульсной помехи G, мкВ=%s" % Num(sigmaImp),
        "Параметр распределения b, мкВ=%s" % Num(sigmaImp / math.sqrt(2)),
        "Интервал значений помехи, мкВ: от %s до %s" % (Num(xs[0]), Num(xs[-1])),
        "",
    ]
    dpw += Table(
        [["   N", "x, мкВ", "W(x), 1/мкВ"]]
        + [["   %d" % (k + 1), Num(x), Num(v)] for k, (x, v) in enumerate(zip(xs, w))],
        [10, 16, 16],
    )
    files["output_app_3_dpw.txt"] = "\n".join(dpw) + "\n"
    xsText, wText = LaplaceDensity(sigmaImp, 25)
    chart, levelStep = LevelTextChart([wText], 20, Num(xsText[0]), Num(xsText[-1]) + " мкВ")
    gpw = [" " * 30 + "График плотности вероятности импульсной помехи", ""]
    gpw += chart + ["", "Масштаб по оси Y=%s 1/мкВ на строку" % Num(levelStep), ""]
    files["output_app_3_gpw.txt"] = "\n".join(gpw)
    files["output_app_3_gcpw.txt"] = CurveChartFile(w, CHART_X_STEP)

    # --- calculator 4: choice of the roll-off (the equaliser optimum) and the eye diagram
    ddia = [
        TITLE_INDENT + "Оптимизация корректирующего усилителя",
        "",
        "Критерий: минимум СКО суммарной помехи на входе решающего устройства",
        "(тепловой шум, импульсная помеха, межсимвольная помеха).",
        "",
    ]
    ddia += isi_params
    ddia += [
        "",
        "   Коэфф.        Gш,          Gимп,        Gмсп,        Gсум,        Раскрыв     Защищенность,",
        "   скругления    мкВ          мкВ          мкВ          мкВ          глаза       дБ",
    ]
    picked = sorted(set(list(range(0, SWEEP_COUNT, 5)) + [best, SWEEP_COUNT - 1]))
    rows = []
    for i in picked:
        rows.append(
            [
                "   " + Num(alphas[i]),
                Num(noise[i]),
                Num(impulse[i]),
                Num(isi[i]),
                Num(total[i]),
                Num(opening[i]),
                Num(20 * math.log10(SIGNAL_AMPLITUDE_UV / total[i])),
            ]
        )
    ddia += Table(rows, [17, 13, 13, 13, 13, 12, 12])
    ddia += [
        "",
        "Оптимальный коэффициент скругления=%s" % Num(alphaOpt),
        "СКО суммарной помехи при оптимуме, мкВ=%s" % Num(total[best]),
        "Защищенность при оптимуме=%s  дБ" % Num(20 * math.log10(SIGNAL_AMPLITUDE_UV / total[best])),
        "",
    ]
    files["output_app_4_ddia.txt"] = "\n".join(ddia)

    fineTraces, _ = EyeTraces(alphaOpt, 25, EYE_TRACE_COUNT)
    chart, levelStep = LevelTextChart(fineTraces, 21, "-T/2", "+T/2")
    gdia = [
        " " * 30 + "Глаз-диаграмма на входе решающего устройства",
        "Коэффициент скругления=%s, %d тактовых интервалов, 25 точек на интервал"
        % (Num(alphaOpt), EYE_TRACE_COUNT),
        "",
    ]
    gdia += chart + ["", "Масштаб по оси Y=%s  мкВ на строку" % Num(levelStep), ""]
    files["output_app_4_gdia.txt"] = "\n".join(gdia)
    traces, symbols = EyeTraces(alphaOpt, EYE_POINTS_PER_TRACE, EYE_TRACE_COUNT)
    files["output_app_4_gddia.txt"] = EyeChartFile(traces, EYE_X_STEP)

    # --- calculator 5: energy spectrum and correlation function of the AMI code
    freqs = [0.04 * k for k in range(CHART_SAMPLES)]
    peak = max(AmiSpectrum(k / 1000.0) for k in range(0, 2001))
    # sin(pi f) leaves a rounding residue of 1e-32 at f = 1; the spectrum is exactly 0 there
    spectrum = [v if v > 1e-12 else 0.0 for v in (AmiSpectrum(f) / peak for f in freqs)]
    lags = [0.1 * k for k in range(-24, 25)]
    correlation = [AmiCorrelation(t) for t in lags]
    d5 = [
        TITLE_INDENT + "Энергетический спектр и корреляционная функция линейного кода",
        "",
        "Код: ЧПИ (AMI), прямоугольные импульсы длительностью T/2",
        "Тактовая частота, Гц=%s" % Num(CLOCK_HZ),
        "Символы 1 и 0 равновероятны; спектр нормирован к максимуму.",
        "",
        TITLE_INDENT + "Энергетический спектр S(f)",
        "",
    ]
    d5 += Table([["   f/fт", "S(f)"]] + [["   " + Num(f), Num(v)] for f, v in zip(freqs, spectrum)], [16, 16])
    d5 += ["", TITLE_INDENT + "Корреляционная функция R(t)", ""]
    d5 += Table([["   t/T", "R(t)"]] + [["   " + Num(t), Num(v)] for t, v in zip(lags, correlation)], [16, 16])
    files["output_app_5_d.txt"] = "\n".join(d5) + "\n"
    chartS, stepS = LevelTextChart([spectrum[::2]], 16, "0", Num(freqs[-2]) + " f/fт")
    chartR, stepR = LevelTextChart([correlation[::2]], 16, Num(lags[0]), Num(lags[-1]) + " t/T")
    g5 = [" " * 30 + "График энергетического спектра S э.с. кода ЧПИ", ""]
    g5 += chartS + ["", "Масштаб по оси Y=%s на строку" % Num(stepS), "", ""]
    g5 += [" " * 30 + "График корреляционной функции R к.ф. кода ЧПИ", ""]
    g5 += chartR + ["", "Масштаб по оси Y=%s на строку" % Num(stepR), ""]
    files["output_app_5_g.txt"] = "\n".join(g5)
    files["output_app_5_gc.txt"] = CurveChartFile(spectrum, CHART_X_STEP)
    files["output_app_5_gr.txt"] = CurveChartFile(correlation, CHART_X_STEP)

    # --- calculator 6: density of the intersymbol interference
    xs6, w6, peak6, smooth6 = IsiDensity(alphaOpt, CHART_SAMPLES)
    dpw6 = [
        TITLE_INDENT + "Плотность вероятности межсимвольной помехи на входе решающего устройства",
        "",
    ]
    dpw6 += isi_params
    dpw6 += [
        "Коэффициент скругления канала Найквиста=%s" % Num(alphaOpt),
        "Пиковое значение межсимвольной помехи, мкВ=%s" % Num(peak6),
        "СКО межсимвольной помехи, мкВ=%s" % Num(isi[best]),
        "Ширина окна сглаживания гистограммы, мкВ=%s" % Num(smooth6),
        "",
    ]
    dpw6 += Table(
        [["   N", "x, мкВ", "W(x), 1/мкВ"]]
        + [["   %d" % (k + 1), Num(x), Num(v)] for k, (x, v) in enumerate(zip(xs6, w6))],
        [10, 16, 16],
    )
    files["output_app_6_dpw.txt"] = "\n".join(dpw6) + "\n"
    xsText, wText, _, _ = IsiDensity(alphaOpt, 25)
    chart, levelStep = LevelTextChart([wText], 20, Num(xsText[0]), Num(xsText[-1]) + " мкВ")
    gpw6 = [" " * 30 + "График плотности вероятности межсимвольной помехи", ""]
    gpw6 += chart + ["", "Масштаб по оси Y=%s 1/мкВ на строку" % Num(levelStep), ""]
    files["output_app_6_gpw.txt"] = "\n".join(gpw6)
    files["output_app_6_gcpw.txt"] = CurveChartFile(w6, CHART_X_STEP)

    # --- calculators 10 to 14: configuration charts
    cols = 25
    fcols = [4 * c / RESPONSE_COUNT for c in range(cols)]  # 0 .. 0.96 in steps of 0.04
    tcols = [0.2 * c - 1.0 for c in range(cols)]  # -1 .. 3.8 symbol intervals

    def ConfigFile(title, subtitle, series, rows, left, right, unit):
        chart, step = LevelTextChart([series], rows, left, right)
        lines = [" " * 30 + title, subtitle, ""] + chart
        lines += ["", "Масштаб по оси Y=%s%s на строку" % (Num(step), unit), ""]
        return "\n".join(lines)

    spectrum10 = [ImpulseSpectrum(f * CLOCK_HZ) / ImpulseSpectrum(0) for f in fcols]
    files["output_app_10_gachx.txt"] = ConfigFile(
        "АЧХ импульса помехи (нормированный амплитудный спектр)",
        "Экспоненциальный импульс, постоянная времени %s с" % Num(IMPULSE_TIME_CONSTANT_S),
        spectrum10, 16, "0", Num(fcols[-1]) + " f/fт", "",
    )
    tpos = [0.1 * c for c in range(cols)]
    files["output_app_10_gimp.txt"] = ConfigFile(
        "Форма импульса помехи",
        "u(t) = U exp(-t/tau), U=%s В, tau=%s с" % (Num(IMPULSE_AMPLITUDE_V), Num(IMPULSE_TIME_CONSTANT_S)),
        [math.exp(-t * SYMBOL_S / IMPULSE_TIME_CONSTANT_S) for t in tpos], 16, "0", Num(tpos[-1]) + " t/T", "",
    )
    files["output_app_12_gachx.txt"] = ConfigFile(
        "АЧХ канала Найквиста",
        "Коэффициент скругления=%s" % Num(alphaOpt),
        [NyquistAmplitude(f, alphaOpt) for f in fcols], 16, "0", Num(fcols[-1]) + " f/fт", "",
    )
    files["output_app_12_gimp.txt"] = ConfigFile(
        "Импульсная характеристика канала Найквиста",
        "Коэффициент скругления=%s; нули в точках t = nT" % Num(alphaOpt),
        [RaisedCosinePulse(t, alphaOpt) for t in tcols], 16, Num(tcols[0]), Num(tcols[-1]) + " t/T", "",
    )
    equaliser = [EqualiserGain(f, alphaOpt, response[4 * c]) for c, f in enumerate(fcols)]
    files["output_app_13_gachx.txt"] = ConfigFile(
        "АЧХ корректирующего усилителя",
        "K ку(f) = H(f) / K(f): канал Найквиста, деленный на АЧХ кабеля; коэффициент скругления=%s"
        % Num(alphaOpt),
        equaliser, 16, "0", Num(fcols[-1]) + " f/fт", "",
    )
    eqTimes = [0.1 * c - 1.2 for c in range(cols)]
    eqImp = [EqualiserImpulseResponse(t, alphaOpt, response) for t in eqTimes]
    eqPeak = max(abs(v) for v in eqImp)
    files["output_app_13_gimp.txt"] = ConfigFile(
        "Импульсная характеристика корректирующего усилителя",
        "Нормирована к максимуму модуля; без линейной задержки",
        [v / eqPeak for v in eqImp], 16, Num(eqTimes[0]), Num(eqTimes[-1]) + " t/T", "",
    )
    pulseTimes = [0.1 * c - 0.6 for c in range(cols)]
    files["output_app_14_gimp.txt"] = ConfigFile(
        "Форма сигнала: импульс кода ЧПИ",
        "Прямоугольный импульс длительностью T/2, T=%s с" % Num(SYMBOL_S),
        [1.0 if -0.25 <= t < 0.25 else 0.0 for t in [round(x, 9) for x in pulseTimes]],
        11, Num(pulseTimes[0]), Num(pulseTimes[-1]) + " t/T", "",
    )
    sincFreqs = [0.16 * c for c in range(cols)]
    files["output_app_14_gachx.txt"] = ConfigFile(
        "Амплитудный спектр импульса кода ЧПИ",
        "|sin(pi f T/2) / (pi f T/2)|, нормирован к значению при f = 0",
        [abs(Sinc(f / 2)) for f in sincFreqs], 16, "0", Num(sincFreqs[-1]) + " f/fт", "",
    )

    files["Text_ins.txt"] = AboutText()

    summary = {
        "noise": noise,
        "impulse": impulse,
        "isi": isi,
        "total": total,
        "alphaOpt": alphaOpt,
        "symbols": symbols,
        "traces": traces,
    }
    return files, summary


def AboutText():
    lines = [
        "                              Моделирование Quellin",
        "",
        "Программа моделирует участок регенерации цифровой линейной системы передачи:",
        "кабельную линию, канал Найквиста с АЧХ вида приподнятого косинуса,",
        "корректирующий усилитель (КУ) и решающее устройство регенератора.",
        "",
        "Программа:",
        " - рассчитывает тепловой шум на входе решающего устройства для ряда значений",
        "   коэффициента скругления АЧХ канала Найквиста (от 0 почти до 1);",
        " - показывает результаты расчетных программ комплекса: импульсной помехи,",
        "   межсимвольной помехи, плотностей вероятности помех, оптимизации КУ,",
        "   энергетического спектра и корреляционной функции линейного кода;",
        " - строит графики результатов и глаз-диаграмму;",
        " - позволяет редактировать файлы данных.",
        "",
        "Все файлы читаются из рабочей папки программы и записываются в нее.",
        "",
        "Меню",
        "",
        "Программа      Расчеты. Пункт \"Шум - Расчет\" выполняет сама программа,",
        "               остальные пункты показывают результаты других программ",
        "               комплекса.",
        "Конфигурация   АЧХ и импульсные характеристики помехи, среды передачи,",
        "               канала и КУ, форма сигнала.",
        "Данные         Редактор текстовых файлов данных: открыть, сохранить,",
        "               выбрать шрифт, очистить.",
        "График         Окна графиков и глаз-диаграммы. Графики перечитывают свои",
        "               файлы при каждой перерисовке окна.",
        "О программе    Этот текст.",
        "Выход          Завершение работы; ничего не сохраняется.",
        "",
        "Кнопки над полями результатов выводят в верхнее поле СКО помех:",
        "\"Gд имп\" и \"Gд мсп\" - импульсной и межсимвольной помехи на входе решающего",
        "устройства, \"Gш ку имп\" и \"Gш ку мсп\" - суммарной помехи на выходе КУ.",
        "",
        "Расчет шума",
        "",
        "Исходные данные - файл input_app_2.txt (числа через пробел или с новой строки):",
        "  размерность АЧХ q, масштаб графика по оси х, число значений коэффициента",
        "  скругления s, шаг строк и шаг столбцов текстового графика (целые числа);",
        "  масштабный коэффициент, постоянная Больцмана, коэффициент шума в дБ,",
        "  входное сопротивление в омах, температура в кельвинах,",
        "  масштабный коэффициент полосы частот, масштаб текстового графика по оси Y.",
        "АЧХ канала - файл output_app_11_dachx.txt: два служебных числа, затем q",
        "значений коэффициента передачи (нули недопустимы).",
        "",
        "Результаты: отчет output_app_2.txt, таблица output_app_2_ddn.txt,",
        "текстовый график output_app_2_gdn.txt и данные графика output_app_2_cdn.txt.",
        "Таблица и текстовый график выводятся в верхнее и нижнее поля главного",
        "окна, график строится пунктом \"График - Шум - Показать\".",
        "",
        "Окно графика вмещает не более 99 отсчетов; масштаб по вертикали рассчитан",
        "на 50 отсчетов.",
        "",
        "Остальные файлы (output_app_*.txt) записывают другие программы комплекса.",
        "Если нужного файла нет, программа сообщает об ошибке открытия файла.",
        "Этот текст хранится в файле Text_ins.txt; без него программа не запускается.",
        "",
    ]
    return "\n".join(lines)


# ---------------------------------------------------------------------------------------------
# Writing and checking
# ---------------------------------------------------------------------------------------------


def Encode(text):
    assert "\r" not in text
    return text.replace("\n", "\r\n").encode("cp1251")


def CheckTokens(data, name):
    """Reads a chart data file back the way the chart windows do and checks its header."""
    tokens = data.decode("cp1251").split()
    if name == "output_app_4_gddia.txt":
        p, m = int(tokens[0]), int(tokens[1])
        int(tokens[2])
        count = p * m
        assert 1 <= p <= 50 and 50 % p == 0 and m >= 1, name
        samples = [float(t) for t in tokens[3:]]
        assert max(samples) == -min(samples), name  # the eye is centred on the baseline
    else:
        count = int(tokens[0])
        int(tokens[1])
        samples = [float(t) for t in tokens[2:]]
    assert 2 <= count <= MAX_CHART_SAMPLES, name
    assert len(samples) == count, (name, len(samples), count)
    assert max(samples) != min(samples), name


CHART_FILES = [
    "output_app_1_cdp.txt",
    "output_app_2_cdn.txt",
    "output_app_3_gcpw.txt",
    "output_app_4_gddia.txt",
    "output_app_5_gc.txt",
    "output_app_5_gr.txt",
    "output_app_6_gcpw.txt",
]


def Check(encoded):
    for name, data in encoded.items():
        data.decode("cp1251")
        assert b"\r\n" in data, name
        assert data.count(b"\r") == data.count(b"\r\n") == data.count(b"\n"), name
    for name in CHART_FILES:
        CheckTokens(encoded[name], name)
    spectrum = [float(t) for t in encoded["output_app_5_gc.txt"].split()[2:]]
    assert all(0.0 <= v <= 1.0 for v in spectrum)


# ---------------------------------------------------------------------------------------------
# The suite's own tools
# ---------------------------------------------------------------------------------------------

# What the two tools write and the demo keeps (the noise command's report, table and text chart
# are left out: the noise command writes them in the user's workspace).
TOOL_FILES = [
    "output_app_11_dachx.txt",
    "output_app_11_gachx.txt",
    "output_app_11_gimp.txt",
    "output_app_2_cdn.txt",
]


def FindTool(folder, name, subfolder):
    """A tool in an install's bin folder, or in a build folder's tools/<subfolder>."""
    for candidate in (
        os.path.join(folder, name),
        os.path.join(folder, "tools", subfolder, name),
        os.path.join(folder, subfolder, name),
    ):
        if os.path.isfile(candidate) and os.access(candidate, os.X_OK):
            return candidate
    sys.exit(
        "make_demo.py: %s not found in %s (nor in its tools/%s).\n"
        "Build the tools first (cmake --build build --target quellin-medium quellin-noise) or give\n"
        "the folder that holds them: --tools DIR or QUELLIN_TOOLS=DIR." % (name, folder, subfolder)
    )


def RunTools(folder, inputs):
    """Runs the medium and then the noise command in a scratch folder holding the two parameter
    files; returns the bytes of the files they wrote that the demo keeps."""
    medium = FindTool(folder, "quellin-medium", "medium")
    noise = FindTool(folder, "quellin-noise", "noise")
    with tempfile.TemporaryDirectory(prefix="quellin-demo-") as work:
        for name, data in inputs.items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        for tool in (medium, noise):
            result = subprocess.run([tool, work], capture_output=True)
            if result.returncode != 0:
                sys.exit(
                    "make_demo.py: %s failed with status %d:\n%s"
                    % (tool, result.returncode, result.stderr.decode("utf-8", "replace"))
                )
        written = {}
        for name in TOOL_FILES:
            with open(os.path.join(work, name), "rb") as f:
                written[name] = f.read()
        return written


def Main():
    parser = argparse.ArgumentParser(description="Writes the demo working directory of Quellin.")
    parser.add_argument(
        "--tools",
        default=os.environ.get("QUELLIN_TOOLS", os.path.join(REPO_DIR, "build")),
        help="folder of quellin-medium and quellin-noise: a build folder or a bin folder "
        "(default: $QUELLIN_TOOLS, else the checkout's build/)",
    )
    parser.add_argument("-v", action="store_true", help="also print the sweeps and the chosen optimum")
    args = parser.parse_args()

    inputs = {
        "input_app_11.txt": Encode(MediumParameterFile()),
        "input_app_2.txt": Encode(NoiseParameterFile()),
    }
    toolFiles = RunTools(os.path.abspath(args.tools), inputs)
    files, summary = Build(toolFiles)
    encoded = {name: Encode(text) for name, text in files.items()}
    encoded.update(inputs)
    encoded.update(toolFiles)
    Check(encoded)
    for name in sorted(encoded):
        with open(os.path.join(OUT_DIR, name), "wb") as f:
            f.write(encoded[name])
    if args.v:
        print("cable loss at half the clock rate, dB:", "%.6g" % CableLossAtNyquistDb())
        print("noise, uV:", " ".join(Num(v) for v in summary["noise"]))
        print("impulse, uV:", " ".join(Num(v) for v in summary["impulse"]))
        print("isi, uV:", " ".join(Num(v) for v in summary["isi"]))
        print("total, uV:", " ".join(Num(v) for v in summary["total"]))
        print("optimum roll-off:", Num(summary["alphaOpt"]))
        print("eye symbols:", summary["symbols"])
    print("wrote %d files to %s" % (len(encoded), OUT_DIR))


if __name__ == "__main__":
    Main()
