#!/usr/bin/env python3
"""Quellin against bare programs doing the same, as a new user would meet it.

Builds a Release tree (build-bench/ beside the sources unless --build-dir says
otherwise) with the benchmarks and the bare references of bench/bare/, then runs
each pair interleaved (Quellin, reference, Quellin, ...) and prints, for each row,
both medians and their ratio against the target:

  1. quellin-noise at q = s = 199, the whole process, against bare_noise, the same
     command in plain C (the script first checks that both write the same four
     files and print the same, byte for byte);
  2. the same against the NumPy script bench/noise_numpy.py (vectorised over
     frequency), where a python3 with NumPy is found; skipped with a note
     otherwise;
  3. ComputeNoiseDeviations against the same loop inline without checks, in
     process (Google Benchmark, noise_bench, which first checks the sweep's bits
     against the checked sweep over random parameter sets);
  4. start to main window mapped, and the peak resident set until then, against
     bare_window, a QMainWindow of the same size with a menu bar and two text
     panes: both under an Xvfb of their own, both timed by the probe
     bench/bare/mapped_probe.c preloaded between them and libxcb;
  5. quellin-chart of a 100 000-sample chart file to PNG against bare_png, which
     saves an empty image of the chart window's client area with QImage;
  6. HDB3's exact energy spectrum at 199 points, from its Markov chain, in process
     (line_code_bench: the chain, the spectrum's set-up and the 199 values from
     nothing) against bench/linecode_numpy.py, which estimates it as a user would
     without Quellin: a Welch periodogram of 2^20 simulated symbols (NumPy and
     SciPy; the script's own time for the estimate, its start-up and imports left
     out). The row also says how far the estimate lies from the exact spectrum, as
     a fraction of its maximum, and misses if that is over 3 %. Needs a python3
     with NumPy and SciPy; skipped with a note otherwise;
  7. the pulse at the decision device of the demo's section (the peak, the FFT
     windows, the zero-forcing taps, the ISI samples) in process (cascade_bench)
     against bench/cascade_numpy.py, the same steps in NumPy and SciPy in process;
     the script's h0, t_s and ISI samples are first checked against the model's to
     1e-7 of h0. Needs a python3 with NumPy and SciPy;
  8. the intersymbol interference's fine-grid law, its density at M = 199 points
     and P_e with noise, at S = 100 neighbours (isi_bench), against the NumPy
     script bench/isi_numpy.py building the same law by repeated convolution, both
     timed in process (CPU), after a check that both give the same densities;
     where a python3 with NumPy and SciPy is found, skipped with a note otherwise;
  9. a roll-off sweep's ISI cost, 199 echo sets with their extremes, P_e from the
     ISI alone and P_e with noise, at S = 100 (AMI and polar NRZ) and S = 20 (AMI),
     held against the one-second budget of a whole calculator's sweep;
  10. the impulse interference in process (impulse_bench, Google Benchmark) against
     bench/impulse_numpy.py, the same method in NumPy and SciPy timed in its own
     process (CPU): the law at the decision instant on 2^16 cells for the fixed and
     the exponential amplitude law, and sigma_imp over a sweep of 199 equalisers,
     which is also held against the budget of one second; the script first checks
     that both print the same figures to 1e-9. Needs a python3 with NumPy and SciPy;
     skipped with a note otherwise;
  11. the whole chain on a copy of demo/: `quellin-suite DIR` as a whole process
     against `bench/chain_numpy.py DIR`, the same chain written with NumPy and SciPy
     as an engineer would (no Quellin code), as a whole process, the start of Python
     and its imports included, since a user waits for both; the script's own time
     for the chain without them is shown beside. First, once, the script's figures
     (per roll-off h0, sigma_n, sigma_imp, sigma_ISI, sigma and log10 P_e, and the
     optimum) are checked against the suite's output_app_4_ddia.txt (chain_numpy.py
     --check). Needs a python3 with NumPy and SciPy; skipped with a note otherwise;
  12. the whole chain `quellin-suite` on a copy of demo/ at its largest: s = 199
     roll-offs (input_app_2.txt), S = 100 neighbours (input_app_6.txt) and M = 199
     points of every chart that has a Points field (input_app_5.txt, _6, _3), held
     against a budget of two seconds (wall, median), CPU time beside.

Process times are wall-clock times from the start of the process (medians);
CPU times (user + system) are shown beside them, as they move less with the
load of a shared machine. Scratch folders are made in the system's temporary
folder, on its disk, where a user's files would be.

Rows 2, 6, 7, 11 and 12 run max(5, N/3) times each, the others N.

Usage: bench/run-bench.py [--runs N] [--rows LIST] [--build-dir DIR] [--no-build] [--scratch DIR]
--rows takes a comma list of row numbers (default: all) and builds only what they need.
Needs: cmake, ninja, a C and C++ compiler, Qt 6, Google Benchmark, Xvfb (all
installed by scripts/install-deps.sh); python3-numpy for row 2, python3-numpy and
python3-scipy for rows 6, 7, 8, 10 and 11.
"""
import argparse
import json
import os
import platform
import re
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NOISE_FILES = ("output_app_2.txt", "output_app_2_ddn.txt", "output_app_2_gdn.txt", "output_app_2_cdn.txt")
TARGETS = ("quellin", "quellin-noise", "quellin-chart", "noise_bench", "bare_noise", "bare_window", "bare_png",
           "mapped_probe", "line_code_bench", "cascade_bench", "isi_bench", "impulse_bench", "quellin-suite")


# The programs each row runs.
ROW_TARGETS = {1: ("quellin-noise", "bare_noise"), 2: ("quellin-noise",), 3: ("noise_bench",),
               4: ("quellin", "bare_window", "mapped_probe"), 5: ("quellin-chart", "bare_png"),
               6: ("line_code_bench",), 7: ("cascade_bench",), 8: ("isi_bench",), 9: ("isi_bench",),
               10: ("impulse_bench",), 11: ("quellin-suite",), 12: ("quellin-suite",)}
ALL_ROWS = tuple(sorted(ROW_TARGETS))


def build(build_dir, rows=ALL_ROWS):
    subprocess.run(["cmake", "-S", SOURCE, "-B", build_dir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DQUELLIN_BUILD_BENCHMARKS=ON", "-DQUELLIN_BUILD_TESTS=OFF"], check=True,
                   stdout=subprocess.DEVNULL)
    targets = [t for t in TARGETS if any(t in ROW_TARGETS[r] for r in rows)]
    subprocess.run(["cmake", "--build", build_dir, "-j", str(os.cpu_count() or 1), "--target", *targets],
                   check=True, stdout=subprocess.DEVNULL)


def programs(build_dir):
    return {
        "quellin": os.path.join(build_dir, "src/app/quellin"),
        "quellin-noise": os.path.join(build_dir, "tools/noise/quellin-noise"),
        "quellin-chart": os.path.join(build_dir, "tools/chart/quellin-chart"),
        "noise_bench": os.path.join(build_dir, "bench/noise_bench"),
        "isi_bench": os.path.join(build_dir, "bench/isi_bench"),
        "bare_noise": os.path.join(build_dir, "bench/bare_noise"),
        "bare_window": os.path.join(build_dir, "bench/bare_window"),
        "bare_png": os.path.join(build_dir, "bench/bare_png"),
        "mapped_probe": os.path.join(build_dir, "bench/libmapped_probe.so"),
        "line_code_bench": os.path.join(build_dir, "bench/line_code_bench"),
        "cascade_bench": os.path.join(build_dir, "bench/cascade_bench"),
        "impulse_bench": os.path.join(build_dir, "bench/impulse_bench"),
        "quellin-suite": os.path.join(build_dir, "tools/suite/quellin-suite"),
    }


def machine():
    model = platform.processor() or "?"
    try:
        for line in subprocess.run(["lscpu"], capture_output=True, text=True).stdout.splitlines():
            if line.startswith("Model name:"):
                model = line.split(":", 1)[1].strip()
    except OSError:
        pass
    return f"{model}, {os.cpu_count()} cores, Linux {platform.release()}, load {os.getloadavg()[0]:.2f}"


def run_process(argv, env=None):
    """Runs argv with its output to /dev/null; returns (wall ms, CPU ms, status)."""
    devnull = os.open(os.devnull, os.O_WRONLY)
    try:
        start = time.monotonic_ns()
        pid = os.posix_spawn(argv[0], argv, env if env is not None else os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1), (os.POSIX_SPAWN_DUP2, devnull, 2)])
        _, status, usage = os.wait4(pid, 0)
        wall = (time.monotonic_ns() - start) / 1e6
    finally:
        os.close(devnull)
    return wall, (usage.ru_utime + usage.ru_stime) * 1e3, os.waitstatus_to_exitcode(status)


def interleaved(runs, pair):
    """pair: two callables returning (wall, cpu, extra); alternately, `runs` times each."""
    results = ([], [])
    for _ in range(runs):
        for side in (0, 1):
            results[side].append(pair[side]())
    return results


def median(values):
    return statistics.median(values)


def row(title, mine, reference, unit, target, lower_is_better=True, note=""):
    ratio = mine / reference if reference else float("inf")
    ok = ratio <= target if lower_is_better else ratio >= target
    target_text = f"<= {target:g}" if target >= 0.1 else f"<= 1/{round(1 / target)}"
    print(f"  {title:<44} {mine:9.2f} {unit:<3} {reference:9.2f} {unit:<3} {ratio:7.3f}  {target_text:<8} "
          f"{'ok' if ok else 'MISSED'}{('  ' + note) if note else ''}")
    return ok


# --- inputs -------------------------------------------------------------------


def float32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def write_noise_inputs(folder):
    """q = s = 199, the response falling from 1 to 0.5 (NoiseBench's input)."""
    with open(os.path.join(folder, "input_app_2.txt"), "wb") as out:
        out.write(b"199 5 199 1 1\r\n1e6 1.38e-23 3 75 290 1e6 1\r\n")
    lines = ["0 0.005"] + [repr(float32(1.0 - float32(0.5 * (i - 1)) / 199)) for i in range(1, 200)]
    with open(os.path.join(folder, "output_app_11_dachx.txt"), "wb") as out:
        out.write(("\r\n".join(lines) + "\r\n").encode())


def write_chart_file(path, samples=100_000):
    """A noise chart data file of `samples` values, five to a row as the noise command writes them."""
    import math
    rows = [str(samples), "1"]
    row_text = ""
    for i in range(1, samples + 1):
        value = 0.75 + 0.2 * math.sin(i / 500.0) + 0.01 * math.sin(i * 7.3)
        row_text += f"{value:.6g}" + " " * 12
        if i % 5 == 0:
            rows.append(row_text)
            row_text = ""
    if row_text:
        rows.append(row_text)
    with open(path, "wb") as out:
        out.write(("\r\n".join(rows) + "\r\n").encode())


def numpy_python(modules=("numpy",)):
    """A python3 that imports all of `modules`, or None."""
    for candidate in (sys.executable, "/usr/bin/python3", shutil.which("python3")):
        if candidate and os.path.exists(candidate) and subprocess.run(
                [candidate, "-c", "import " + ", ".join(modules)], capture_output=True).returncode == 0:
            return candidate
    return None


# --- the line code's spectrum -----------------------------------------------------


def exact_spectrum(program):
    """(frequencies, densities) of line_code_bench --print-spectrum."""
    out = subprocess.run([program, "--print-spectrum"], capture_output=True, text=True, check=True).stdout
    rows = [tuple(float(x) for x in line.split()) for line in out.splitlines()]
    return [r[0] for r in rows], [r[1] for r in rows]


def time_exact_spectrum(program):
    """(wall ms, CPU ms) of one evaluation of the exact spectrum: Google Benchmark's
    real and CPU time per iteration, in a process of its own."""
    out = subprocess.run([program, "--benchmark_filter=BM_Hdb3Spectrum$", "--benchmark_min_time=0.05",
                          "--benchmark_format=json"], capture_output=True, text=True, check=True).stdout
    result = json.loads(out)["benchmarks"][0]
    to_ms = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[result["time_unit"]]
    return result["real_time"] * to_ms, result["cpu_time"] * to_ms, 0


def welch_estimate(python, seed):
    """(wall ms, CPU ms, densities) of one run of bench/linecode_numpy.py: its own
    times for the estimate, and the 199 estimated densities."""
    out = subprocess.run([python, os.path.join(SOURCE, "bench", "linecode_numpy.py"), str(seed)],
                         capture_output=True, text=True, check=True).stdout.splitlines()
    wall, cpu = (float(x) for x in out[0].split())
    return wall, cpu, [float(line.split()[1]) for line in out[1:]]


def time_cascade(program):
    """(wall ms, CPU ms) of one pulse at the decision device, by Google Benchmark."""
    out = subprocess.run([program, "--benchmark_filter=BM_DecisionPulse$", "--benchmark_min_time=0.05",
                          "--benchmark_format=json"], capture_output=True, text=True, check=True).stdout
    result = json.loads(out)["benchmarks"][0]
    to_ms = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[result["time_unit"]]
    return result["real_time"] * to_ms, result["cpu_time"] * to_ms, 0


def cascade_numpy(python):
    """(wall ms, CPU ms, values) of bench/cascade_numpy.py: its own medians over 5 pulses."""
    out = subprocess.run([python, os.path.join(SOURCE, "bench", "cascade_numpy.py"), "5"],
                         capture_output=True, text=True, check=True).stdout.split()
    return float(out[0]), float(out[1]), [float(x) for x in out[2:]]


# --- intersymbol interference ----------------------------------------------------


def google_benchmark_medians(argv, out):
    """Runs a Google Benchmark program with JSON output; returns {name: median CPU ms}."""
    run = subprocess.run(argv + [f"--benchmark_out={out}", "--benchmark_out_format=json",
                                 "--benchmark_report_aggregates_only=true"], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"{os.path.basename(argv[0])} failed:\n{run.stderr}{run.stdout}")
    to_ms = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    return {b["run_name"]: b["cpu_time"] * to_ms[b["time_unit"]] for b in json.load(open(out))["benchmarks"]
            if b.get("aggregate_name") == "median"}


def check_isi_numpy(isi_bench, python, script, scratch):
    """Both sides' D, log10 P_e and densities: the same law, the same densities."""
    mine, theirs = os.path.join(scratch, "isi_cpp.txt"), os.path.join(scratch, "isi_numpy.txt")
    subprocess.run([isi_bench, f"--dump={mine}"], check=True)
    subprocess.run([python, script, "--repeat", "1", "--dump", theirs], check=True, stdout=subprocess.DEVNULL)
    a = [float(v) for v in open(mine)]
    b = [float(v) for v in open(theirs)]
    width = 2 * a[0] / (len(a) - 3)
    worst = max(abs(x - y) for x, y in zip(a[2:], b[2:])) * width
    if len(a) != len(b) or abs(a[0] - b[0]) > 1e-12 * a[0] or worst > 1e-12:
        sys.exit(f"isi_numpy.py builds another law than isi_bench: D {a[0]} against {b[0]}, "
                 f"largest difference of a bin's mass {worst:.3g}")
    # NumPy sums P_e over the grid, whose splitting moves it by its second order;
    # isi_bench integrates the exact law.
    if abs(a[1] - b[1]) > 1e-3:
        sys.exit(f"isi_numpy.py gives log10 P_e = {b[1]}, isi_bench {a[1]}")
    return (f"isi_numpy.py builds the same law as isi_bench: the bins' masses agree to {worst:.1g}, "
            f"log10 P_e to {abs(a[1] - b[1]):.1g} (the grid's sum against the exact integral).")


# --- the impulse interference -------------------------------------------------------

IMPULSE_BENCHMARKS = {"fixed": "BM_ImpulseLaw/1", "exponential": "BM_ImpulseLaw/2",
                      "sweep": "BM_ImpulseDeviationSweep"}


def same_figures(mine, theirs, tolerance=1e-9):
    """Two lines of the --check printouts: the same words, and numbers equal to
    `tolerance` of the larger of the two or of the line's largest figure (a mean of 0
    comes out as rounding of either sign)."""
    mine, theirs = mine.split(), theirs.split()
    if len(mine) != len(theirs):
        return False
    numbers = []
    for word in mine:
        try:
            numbers.append(abs(float(word)))
        except ValueError:
            pass
    floor = max(numbers, default=0.0)
    for a, b in zip(mine, theirs):
        try:
            x, y = float(a), float(b)
        except ValueError:
            if a != b:
                return False
            continue
        if abs(x - y) > tolerance * max(abs(x), abs(y), floor):
            return False
    return True


def check_impulse_numpy(impulse_bench, python, script):
    mine = subprocess.run([impulse_bench, "--check"], capture_output=True, text=True, check=True).stdout
    theirs = subprocess.run([python, script, "--check"], capture_output=True, text=True, check=True).stdout
    lines = list(zip(mine.splitlines(), theirs.splitlines()))
    if len(mine.splitlines()) != len(theirs.splitlines()) or not all(same_figures(a, b) for a, b in lines):
        sys.exit(f"bench/impulse_numpy.py prints other figures than impulse_bench --check:\n{mine}---\n{theirs}")


def impulse_bench_round(impulse_bench):
    """One run of impulse_bench's three benchmarks: {row: CPU ms per call}."""
    names = "|".join(name + "$" for name in IMPULSE_BENCHMARKS.values())
    out = subprocess.run([impulse_bench, f"--benchmark_filter={names}", "--benchmark_min_time=0.3",
                          "--benchmark_format=json"], capture_output=True, text=True, check=True).stdout
    to_ms = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    times = {b["name"]: b["cpu_time"] * to_ms[b["time_unit"]] for b in json.loads(out)["benchmarks"]}
    return {row: times[name] for row, name in IMPULSE_BENCHMARKS.items()}


def impulse_numpy_round(python, script):
    """One run of the NumPy script, each step timed 5 times in process: {row: median CPU ms}."""
    out = subprocess.run([python, script, "--time", "5"], capture_output=True, text=True, check=True).stdout
    return {row: times["cpu_ms"] for row, times in json.loads(out).items()}


# --- the whole chain -------------------------------------------------------------------


def check_chain_numpy(suite, python, script, scratch):
    """Runs the suite once on a copy of demo/, then the NumPy chain with --check
    against its output_app_4_ddia.txt; returns the check's summary line."""
    folder = os.path.join(scratch, "chain_check")
    shutil.copytree(os.path.join(SOURCE, "demo"), folder)
    subprocess.run([suite, folder], check=True, stdout=subprocess.DEVNULL)
    run = subprocess.run([python, script, "--check", folder, folder], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"bench/chain_numpy.py does not compute the suite's figures:\n{run.stderr}{run.stdout}")
    return next(line for line in run.stdout.splitlines() if line.startswith("largest differences"))


def chain_numpy_run(python, script, folder, times):
    """(wall ms, CPU ms, status, chain wall ms, chain CPU ms) of one run of the NumPy
    chain as a whole process, and its own time without the start of Python and the imports."""
    wall, cpu, status = run_process([python, script, folder, "--times", times])
    if status != 0:
        sys.exit("bench/chain_numpy.py failed")
    chain_wall, chain_cpu = (float(x) for x in open(times).read().split())
    return wall, cpu, status, chain_wall, chain_cpu


def suite_run(suite, folder):
    wall, cpu, status = run_process([suite, folder])
    if status != 0:
        sys.exit(f"quellin-suite failed in {folder}")
    return wall, cpu, status


def largest_workspace(folder):
    """A copy of demo/ at the chain's largest: s = 199, S = 100, M = 199 for every Points field."""
    shutil.copytree(os.path.join(SOURCE, "demo"), folder)
    path = os.path.join(folder, "input_app_2.txt")
    lines = open(path, "rb").read().split(b"\r\n")
    lines[2] = b"199"  # SweepCount s: the third value of the noise's bare layout
    open(path, "wb").write(b"\r\n".join(lines))
    for name, field, value in (("input_app_6.txt", b"Span", b"100"), ("input_app_6.txt", b"Points", b"199"),
                               ("input_app_5.txt", b"Points", b"199"), ("input_app_3.txt", b"Points", b"199")):
        path = os.path.join(folder, name)
        text = open(path, "rb").read()
        changed = re.sub(rb"^\S+(\s*; " + field + rb":)", value + rb"\1", text, count=1, flags=re.M)
        if changed == text:
            sys.exit(f"demo/{name} has no {field.decode()} field to set")
        open(path, "wb").write(changed)


# --- the X server ---------------------------------------------------------------


class Xvfb:
    def __init__(self):
        self.process = None
        for number in range(90, 140):
            if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
                self.display = f":{number}"
                self.process = subprocess.Popen(["Xvfb", self.display, "-screen", "0", "1280x1024x24",
                                                 "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                                                stderr=subprocess.DEVNULL)
                for _ in range(100):
                    if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                        return
                    time.sleep(0.05)
                raise RuntimeError("Xvfb did not start")
        raise RuntimeError("no free display number")

    def close(self):
        if self.process:
            self.process.send_signal(signal.SIGTERM)
            self.process.wait()


def run_until_mapped(argv, cwd, env, probe_out):
    """Starts a window program with the probe preloaded; returns (wall ms to mapped, CPU ms, peak MB)."""
    if os.path.exists(probe_out):
        os.unlink(probe_out)
    start = time.monotonic_ns()
    process = subprocess.Popen(argv, cwd=cwd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        process.wait(timeout=30)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        raise RuntimeError(f"{argv[0]} never mapped a window")
    mapped_ns, cpu_ns, peak_kb = (int(x) for x in open(probe_out).read().split())
    return (mapped_ns - start) / 1e6, cpu_ns / 1e6, peak_kb / 1024


# --- main -------------------------------------------------------------------------


def parse_rows(text):
    try:
        rows = sorted({int(x) for x in text.split(",") if x.strip()})
    except ValueError:
        raise argparse.ArgumentTypeError(f"not a comma list of row numbers: {text}")
    if not rows or any(r not in ROW_TARGETS for r in rows):
        raise argparse.ArgumentTypeError(f"rows are {ALL_ROWS[0]} ... {ALL_ROWS[-1]}: {text}")
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=41, help="interleaved runs of each program (default 41)")
    parser.add_argument("--rows", type=parse_rows, default=list(ALL_ROWS),
                        help="comma list of the rows to run (default: all, 1 ... 12)")
    parser.add_argument("--build-dir", default=os.path.join(SOURCE, "build-bench"))
    parser.add_argument("--no-build", action="store_true", help="use the programs already in --build-dir")
    parser.add_argument("--scratch", default=None,
                        help="folder for the scratch folders (default: the system's temporary folder); "
                             "a RAM-backed one such as /dev/shm takes the disk's journal waits out of the "
                             "noise rows")
    args = parser.parse_args()
    want = lambda *numbers: any(n in args.rows for n in numbers)

    if not args.no_build:
        print(f"Building the Release tree in {args.build_dir} ...", flush=True)
        build(args.build_dir, args.rows)
    exe = programs(args.build_dir)
    print(f"Machine: {machine()}")
    scratch = tempfile.mkdtemp(prefix="quellin-bench-", dir=args.scratch)
    print(f"Runs: {args.runs} of each, interleaved; medians. Scratch folders in {os.path.dirname(scratch)}.\n")
    results = []
    bit_check = isi_check = chain_check = None
    numpy_runs = welch_runs = cascade_runs = isi_numpy_runs = impulse_runs = chain_runs = None
    try:
        # 1, 2: the noise command.
        if want(1, 2):
            folders = {name: os.path.join(scratch, name) for name in ("quellin", "bare", "numpy")}
            for folder in folders.values():
                os.mkdir(folder)
                write_noise_inputs(folder)
            noise = lambda: run_process([exe["quellin-noise"], folders["quellin"]])
        if want(1):
            printed = {}
            for name, program in (("quellin", exe["quellin-noise"]), ("bare", exe["bare_noise"])):
                printed[name] = subprocess.run([program, folders[name]], capture_output=True, check=True).stdout
            for file in NOISE_FILES:
                if open(os.path.join(folders["quellin"], file), "rb").read() != \
                        open(os.path.join(folders["bare"], file), "rb").read():
                    sys.exit(f"bare_noise wrote {file} differently from quellin-noise")
            if printed["quellin"] != printed["bare"]:
                sys.exit("bare_noise printed differently from quellin-noise")
            print("bare_noise writes the same four files and prints the same as quellin-noise, byte for byte.")
            quellin_runs, bare_runs = interleaved(args.runs, (noise, lambda: run_process([exe["bare_noise"],
                                                                                           folders["bare"]])))
        if want(2):
            python = numpy_python()
            if python:
                script = os.path.join(SOURCE, "bench", "noise_numpy.py")
                quellin_numpy_runs, numpy_runs = interleaved(
                    max(5, args.runs // 3), (noise, lambda: run_process([python, script, folders["numpy"]])))

        # 3: the sweep in process.
        if want(3):
            bench_out = os.path.join(scratch, "noise_bench.json")
            bench = subprocess.run([exe["noise_bench"], "--bit-check-sets=1000",
                                    "--benchmark_filter=BM_ComputeNoiseDeviations$|BM_InlineSweep$",
                                    f"--benchmark_repetitions={max(5, args.runs // 2)}",
                                    "--benchmark_enable_random_interleaving=true",
                                    "--benchmark_report_aggregates_only=true", "--benchmark_min_time=0.1",
                                    f"--benchmark_out={bench_out}", "--benchmark_out_format=json"],
                                   capture_output=True, text=True)
            if bench.returncode != 0:
                sys.exit(f"noise_bench failed:\n{bench.stderr}{bench.stdout}")
            bit_check = next((line for line in bench.stdout.splitlines() if line.startswith("bit check")), "")
            sweep = {b["name"]: b for b in json.load(open(bench_out))["benchmarks"]
                     if b["aggregate_name"] == "median"}

        # 4: start-up.
        if want(4):
            workspace = os.path.join(scratch, "workspace")
            shutil.copytree(os.path.join(SOURCE, "demo"), workspace)
            probe_out = os.path.join(scratch, "mapped")
            xvfb = Xvfb()
            try:
                env = dict(os.environ, DISPLAY=xvfb.display, QT_QPA_PLATFORM="xcb", LD_PRELOAD=exe["mapped_probe"],
                           QUELLIN_MAPPED_PROBE_OUT=probe_out, XDG_RUNTIME_DIR=scratch)
                start_quellin, start_bare = interleaved(args.runs, (
                    lambda: run_until_mapped([exe["quellin"]], workspace, env, probe_out),
                    lambda: run_until_mapped([exe["bare_window"]], workspace, env, probe_out)))
            finally:
                xvfb.close()

        # 5: a large chart to PNG.
        if want(5):
            chart = os.path.join(scratch, "output_app_2_cdn.txt")
            write_chart_file(chart)
            chart_runs, png_runs = interleaved(args.runs, (
                lambda: run_process([exe["quellin-chart"], chart, os.path.join(scratch, "chart.png")]),
                lambda: run_process([exe["bare_png"], os.path.join(scratch, "empty.png")])))
            if any(status != 0 for _, _, status in chart_runs + png_runs):
                sys.exit("quellin-chart or bare_png failed")

        # 6: HDB3's spectrum, exact against a Welch estimate.
        welch_python = numpy_python(("numpy", "scipy")) if want(6, 7) else None
        if want(6) and welch_python:
            frequencies, exact = exact_spectrum(exe["line_code_bench"])
            seeds = iter(range(1, 10 ** 6))
            spectrum_runs, welch_runs = interleaved(max(5, args.runs // 3), (
                lambda: time_exact_spectrum(exe["line_code_bench"]),
                lambda: welch_estimate(welch_python, next(seeds))))
            if any(len(run[2]) != len(exact) for run in welch_runs):
                sys.exit("bench/linecode_numpy.py gave another number of points than line_code_bench")
            largest = max(exact)
            deviations = sorted(max(abs(e - w) for e, w in zip(exact, run[2])) / largest for run in welch_runs)

        # 7: the pulse at the decision device, the model against NumPy.
        if want(7) and welch_python:
            exact = [float(x) for x in subprocess.run([exe["cascade_bench"], "--print"], capture_output=True,
                                                      text=True, check=True).stdout.split()]
            _, _, theirs = cascade_numpy(welch_python)
            if len(theirs) != len(exact) or max(abs(a - b) for a, b in zip(exact, theirs)) > 1e-7 * exact[0]:
                sys.exit("bench/cascade_numpy.py does not compute the model's pulse")
            cascade_runs, cascade_numpy_runs = interleaved(max(5, args.runs // 3), (
                lambda: time_cascade(exe["cascade_bench"]), lambda: cascade_numpy(welch_python)))

        # 8: the ISI's law, density and P_e against NumPy, each timed in process.
        isi_python = numpy_python(("numpy", "scipy.special")) if want(8) else None
        if isi_python:
            isi_script = os.path.join(SOURCE, "bench", "isi_numpy.py")
            isi_check = check_isi_numpy(exe["isi_bench"], isi_python, isi_script, scratch)
            isi_out = os.path.join(scratch, "isi_density.json")

            def isi_density():
                ms = google_benchmark_medians([exe["isi_bench"], "--benchmark_filter=BM_IsiDensityAndErrorProbability$",
                                               "--benchmark_repetitions=5", "--benchmark_min_time=0.1"],
                                              isi_out)["BM_IsiDensityAndErrorProbability"]
                return ms, ms, None

            def isi_numpy():
                out = subprocess.run([isi_python, isi_script, "--repeat", "15"], capture_output=True, text=True,
                                     check=True).stdout
                ms = float(out.split()[-1])
                return ms, ms, None

            isi_runs, isi_numpy_runs = interleaved(max(5, args.runs // 4), (isi_density, isi_numpy))

        # 9: a sweep's ISI cost.
        if want(9):
            isi_sweep = google_benchmark_medians(
                [exe["isi_bench"], "--benchmark_filter=BM_IsiSweep",
                 f"--benchmark_repetitions={max(5, args.runs // 8)}",
                 "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.2"],
                os.path.join(scratch, "isi_sweep.json"))

        # 10: the impulse interference against the same method in NumPy, each in process.
        impulse_python = numpy_python(("numpy", "scipy")) if want(10) else None
        if impulse_python:
            impulse_script = os.path.join(SOURCE, "bench", "impulse_numpy.py")
            check_impulse_numpy(exe["impulse_bench"], impulse_python, impulse_script)
            impulse_runs, impulse_numpy_runs = interleaved(max(5, args.runs // 4), (
                lambda: impulse_bench_round(exe["impulse_bench"]),
                lambda: impulse_numpy_round(impulse_python, impulse_script)))

        # 11: the whole chain against the same chain in NumPy and SciPy, whole processes.
        chain_python = numpy_python(("numpy", "scipy")) if want(11) else None
        if chain_python:
            chain_script = os.path.join(SOURCE, "bench", "chain_numpy.py")
            chain_check = check_chain_numpy(exe["quellin-suite"], chain_python, chain_script, scratch)
            chain_folders = {name: os.path.join(scratch, "chain_" + name) for name in ("quellin", "numpy")}
            for folder in chain_folders.values():
                shutil.copytree(os.path.join(SOURCE, "demo"), folder)
            chain_times = os.path.join(scratch, "chain_times.txt")
            chain_runs, chain_numpy_runs = interleaved(max(5, args.runs // 3), (
                lambda: suite_run(exe["quellin-suite"], chain_folders["quellin"]),
                lambda: chain_numpy_run(chain_python, chain_script, chain_folders["numpy"], chain_times)))

        # 12: the whole chain at its largest, against its budget.
        if want(12):
            largest_folder = os.path.join(scratch, "chain_largest")
            largest_workspace(largest_folder)
            largest_runs = [suite_run(exe["quellin-suite"], largest_folder) for _ in range(max(5, args.runs // 3))]
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    wall = lambda runs: median(r[0] for r in runs)
    cpu = lambda runs: median(r[1] for r in runs)
    if bit_check is not None:
        print(f"{bit_check}\n")
    print(f"  {'What':<44} {'Quellin':>13} {'Reference':>13} {'ratio':>7}  target")
    if want(1):
        results.append(row("quellin-noise q=s=199 vs plain C, wall", wall(quellin_runs), wall(bare_runs), "ms", 1.3))
        row("   (CPU time)", cpu(quellin_runs), cpu(bare_runs), "ms", 1.3)
    if want(2):
        if numpy_runs:
            results.append(row("quellin-noise vs NumPy script, wall", wall(quellin_numpy_runs), wall(numpy_runs),
                               "ms", 1 / 20))
            row("   (CPU time)", cpu(quellin_numpy_runs), cpu(numpy_runs), "ms", 1 / 20)
        else:
            print("  quellin-noise vs NumPy script: skipped, no python3 with NumPy here "
                  "(apt-get install python3-numpy)")
    if want(3):
        mine = sweep["BM_ComputeNoiseDeviations_median"]
        inline = sweep["BM_InlineSweep_median"]
        to_ms = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
        results.append(row("ComputeNoiseDeviations vs inline loop, CPU", mine["cpu_time"] * to_ms[mine["time_unit"]],
                           inline["cpu_time"] * to_ms[inline["time_unit"]], "ms", 2))
    if want(4):
        results.append(row("start to main window mapped, wall", wall(start_quellin), wall(start_bare), "ms", 1.2))
        row("   (CPU time)", cpu(start_quellin), cpu(start_bare), "ms", 1.2)
        results.append(row("   peak resident set until mapped", median(r[2] for r in start_quellin),
                           median(r[2] for r in start_bare), "MB", 1.3))
    if want(5):
        results.append(row("quellin-chart 100 000 samples to PNG, wall", wall(chart_runs), wall(png_runs), "ms", 1.3))
        row("   (CPU time)", cpu(chart_runs), cpu(png_runs), "ms", 1.3)
    if want(6):
        if welch_runs:
            # The ratios are far below what three decimals show: the note gives them as 1/N.
            results.append(row("HDB3 spectrum 199 pts vs NumPy Welch 2^20, wall", wall(spectrum_runs),
                               wall(welch_runs), "ms", 1 / 20, note=f"1/{wall(welch_runs) / wall(spectrum_runs):.0f}"))
            row("   (CPU time)", cpu(spectrum_runs), cpu(welch_runs), "ms", 1 / 20,
                note=f"1/{cpu(welch_runs) / cpu(spectrum_runs):.0f}")
            median_deviation = median(deviations)
            agreement = deviations[-1] <= 0.03
            results.append(agreement)
            print(f"  {'   Welch estimate off the exact spectrum':<44} median {100 * median_deviation:.2f} %, worst "
                  f"{100 * deviations[-1]:.2f} % of max S over {len(deviations)} seeds (<= 3 %) "
                  f"{'ok' if agreement else 'MISSED'}")
        else:
            print("  HDB3 spectrum vs NumPy Welch: skipped, no python3 with NumPy and SciPy here "
                  "(apt-get install python3-numpy python3-scipy)")
    if want(7):
        if cascade_runs:
            results.append(row("pulse at decision device vs NumPy, wall", wall(cascade_runs),
                               wall(cascade_numpy_runs), "ms", 1.0))
            row("   (CPU time)", cpu(cascade_runs), cpu(cascade_numpy_runs), "ms", 1.0)
        else:
            print("  pulse at decision device vs NumPy: skipped, no python3 with NumPy and SciPy here")
    if want(8):
        if isi_numpy_runs:
            results.append(row("ISI law+density+P_e S=100 M=199 vs NumPy, CPU", cpu(isi_runs), cpu(isi_numpy_runs),
                               "ms", 1 / 5))
        else:
            print("  ISI law vs NumPy script: skipped, no python3 with NumPy and SciPy here "
                  "(apt-get install python3-numpy python3-scipy)")
    if want(9):
        budget = 1000.0
        for name, title in (("BM_IsiSweep/code:1/S:100", "ISI sweep 199 sets S=100 AMI vs 1 s, CPU"),
                            ("BM_IsiSweep/code:3/S:100", "ISI sweep 199 sets S=100 NRZ vs 1 s, CPU"),
                            ("BM_IsiSweep/code:1/S:20", "ISI sweep 199 sets S=20 AMI vs 1 s, CPU")):
            results.append(row(title, isi_sweep[name], budget, "ms", 1 / 2, note="budget, not a program"))
    if isi_check:
        print(f"\n{isi_check}")
    if want(10):
        if impulse_runs:
            step = lambda runs, key: median(r[key] for r in runs)
            for key, title in (("fixed", "impulse law 2^16, fixed vs NumPy, CPU"),
                               ("exponential", "impulse law 2^16, exponential vs NumPy, CPU"),
                               ("sweep", "sigma_imp of 199 equalisers vs SciPy, CPU")):
                results.append(row(title, step(impulse_runs, key), step(impulse_numpy_runs, key), "ms", 1))
            results.append(row("sigma_imp of 199 equalisers vs 1 s, CPU", step(impulse_runs, "sweep"), 1000.0, "ms",
                               1 / 2, note="budget, not a program"))
        else:
            print("  impulse law vs NumPy script: skipped, no python3 with NumPy and SciPy here "
                  "(apt-get install python3-numpy python3-scipy)")
    if want(11):
        if chain_runs:
            # The whole processes, then the NumPy chain's own time without Python's start and imports.
            results.append(row("quellin-suite demo vs NumPy chain, wall", wall(chain_runs), wall(chain_numpy_runs),
                               "ms", 1 / 10, note=f"1/{wall(chain_numpy_runs) / wall(chain_runs):.1f}"))
            row("   (CPU time)", cpu(chain_runs), cpu(chain_numpy_runs), "ms", 1 / 10,
                note=f"1/{cpu(chain_numpy_runs) / cpu(chain_runs):.1f}")
            chain_own = median(r[3] for r in chain_numpy_runs)
            row("   vs the script without its imports, wall", wall(chain_runs), chain_own, "ms", 1 / 10,
                note=f"1/{chain_own / wall(chain_runs):.1f}")
            print(f"\nchain_numpy.py --check: {chain_check}")
        else:
            print("  whole chain vs NumPy chain: skipped, no python3 with NumPy and SciPy here "
                  "(apt-get install python3-numpy python3-scipy)")
    if want(12):
        results.append(row("quellin-suite s=199 S=100 M=199 vs 2 s, wall", wall(largest_runs), 2000.0, "ms", 1,
                           note="budget, not a program"))
        row("   (CPU time)", cpu(largest_runs), 2000.0, "ms", 1, note="budget, not a program")
    print(f"\nLoad at the end: {os.getloadavg()[0]:.2f}")
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
