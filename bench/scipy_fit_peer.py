#!/usr/bin/python3
"""scipy's Levenberg-Marquardt against the program's fits, in one run.

1. A single fit against BM_FitModel.

The peer fits the sounding BM_FitModel fits (bench/inversion_benchmark.cpp):
18 spacings six to a decade from 1.5 m, the default three-layer earth
(50, 10, 80 ohm.m over 9 and 45 m) by the 70-coefficient filter with a fixed
+-2 % pattern, from the start 40, 20, 60 ohm.m over 5 and 30 m. It fits
ln(rho_a) in the logarithms of the five parameters, as the program does,
with scipy.optimize.least_squares(method="lm") (MINPACK) and a forward model
in numpy: the same 201-point J1 filter and top-layer split as the program's
accurate engine, every sample of every point at once. Both filters are read
from the program's sources, so the two fit the same numbers.

Run from the repository root after building the benchmarks:

    /usr/bin/python3 bench/scipy_fit_peer.py [build/bench/inversion_benchmark]

It times the scipy fit (median of several rounds), runs BM_FitModel in the
same session and prints both and their ratio.

2. An automatic five-layer fit against a 100-start search. The data are
BM_AutoFitNineteen's (layers 5, the accurate engine): nineteen spacings
AB/2 = 10^(i/6) m, i = 0 ... 18, over 50, 10, 80, 30, 200 ohm.m and 2, 5, 10,
20 m by the 70-coefficient filter, noise-free. The peer draws 100 starts
(a fixed seed): resistivities log-uniform over the measured range widened
three times each way, depths log-uniform over 0.3 ... 3000 m, sorted; it fits
each with least_squares(method="lm") and keeps the best. A search succeeds,
as in the sweep tool (tools/numerics/fit_sweep.cpp), when its RMS is below
0.05 % (here the RMS of the log residuals, the same to first order); the script prints both RMS values, how many starts succeeded, and the
ratio of the times. Skip it with --single. Needs Debian's python3-scipy
(hence /usr/bin/python3).
"""
import json
import re
import statistics
import subprocess
import sys
import time
from pathlib import Path

import numpy as np
from scipy.optimize import least_squares

ROOT = Path(__file__).resolve().parent.parent


# The 201-point filter: pairs {base, j1}.
_pairs = re.findall(r"\{([-+0-9.eE]+), ([-+0-9.eE]+)\}", (ROOT / "src/model/hankel_j1_filter.cpp").read_text())
BASES = np.array([float(b) for b, _ in _pairs])
J1 = np.array([float(j) for _, j in _pairs])
WEIGHTS = BASES * J1
assert len(BASES) == 201

# The 70-coefficient filter and its abscissae, for the data.
_short = (ROOT / "src/model/schlumberger_filter.cpp").read_text()
SHORT = np.array([float(x) for x in re.findall(r"(-?[0-9.]+(?:e-?[0-9]+)?),", _short.split("{", 1)[1])])
_constants = (ROOT / "src/model/schlumberger_filter.h").read_text()
START = float(re.search(r"FilterStartFactor = ([0-9.eE+-]+);", _constants).group(1))
RATIO = float(re.search(r"FilterStepRatio = ([0-9.eE+-]+);", _constants).group(1))
assert len(SHORT) == 70


def transform(rho, h, lam):
    """T(lambda) - rho1 by the stable recurrence, for an array of lambda."""
    t = np.full_like(lam, rho[-1])
    u = np.zeros_like(lam)
    for i in range(len(rho) - 2, -1, -1):
        a = (rho[i] - t) / (t + rho[i])
        u = a * np.exp(-2.0 * h[i] * lam)
        t = (1.0 - u) * rho[i] / (1.0 + u)
    return -2.0 * rho[0] * u / (1.0 + u)


def accurate_curve(rho, h, ab2):
    lam = BASES[None, :] / ab2[:, None]
    return rho[0] + (transform(rho, h, lam) * WEIGHTS[None, :]).sum(axis=1)


def short_filter_curve(rho, h, ab2):
    lam = START / ab2[:, None] / RATIO ** np.arange(70)[None, :]
    return ((transform(rho, h, lam) + rho[0]) * SHORT[None, :]).sum(axis=1)


AB2 = 1.5 * 10.0 ** (np.arange(18) / 6.0)
PATTERN = np.where(np.arange(18) % 2 == 0, 1.02, 0.98)
MEASURED = short_filter_curve(np.array([50.0, 10.0, 80.0]), np.array([9.0, 45.0]), AB2) * PATTERN
LN_MEASURED = np.log(MEASURED)
START_X = np.log([40.0, 20.0, 60.0, 5.0, 30.0])


def residuals(x):
    p = np.exp(x)
    return np.log(accurate_curve(p[:3], p[3:], AB2)) - LN_MEASURED


def fit():
    return least_squares(residuals, START_X, method="lm")


def time_scipy(rounds=7, per_round=20):
    """Median seconds per fit, real and CPU (a shared machine inflates the former)."""
    real, cpu = [], []
    for _ in range(rounds):
        begin, begin_cpu = time.perf_counter(), time.process_time()
        for _ in range(per_round):
            result = fit()
        real.append((time.perf_counter() - begin) / per_round)
        cpu.append((time.process_time() - begin_cpu) / per_round)
    return statistics.median(real), statistics.median(cpu), result


def time_program(binary):
    out = subprocess.run(
        [binary, "--benchmark_filter=BM_FitModel$", "--benchmark_repetitions=3", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    runs = json.loads(out)["benchmarks"]
    median = next(r for r in runs if r.get("aggregate_name") == "median")
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[median["time_unit"]]
    return median["real_time"] * scale, median["cpu_time"] * scale


# The automatic fit's sounding (bench/inversion_benchmark.cpp, BM_AutoFitNineteen).
AUTO_AB2 = 10.0 ** (np.arange(19) / 6.0)
AUTO_MEASURED = short_filter_curve(np.array([50.0, 10.0, 80.0, 30.0, 200.0]), np.array([2.0, 5.0, 10.0, 20.0]),
                                   AUTO_AB2)
AUTO_LN_MEASURED = np.log(AUTO_MEASURED)
SUCCESS_RMS_PERCENT = 0.05
STARTS = 100


def auto_residuals(x):
    p = np.exp(x)
    return np.log(accurate_curve(p[:5], p[5:], AUTO_AB2)) - AUTO_LN_MEASURED


def rms_percent(fun):
    """The RMS of the log residuals in percent, as BM_AutoFitNineteen's log_rms_percent."""
    return 100.0 * np.sqrt(np.mean(fun ** 2))


def multistart_search(seed=1):
    """The best of STARTS Levenberg-Marquardt fits from random starts; the RMS in % of each."""
    rng = np.random.default_rng(seed)
    low, high = np.log(AUTO_MEASURED.min() / 3.0), np.log(AUTO_MEASURED.max() * 3.0)
    rms = []
    best = None
    for _ in range(STARTS):
        rho = rng.uniform(low, high, 5)
        depths = np.sort(np.exp(rng.uniform(np.log(0.3), np.log(3000.0), 4)))
        h = np.diff(np.concatenate(([0.0], depths)))
        try:
            result = least_squares(auto_residuals, np.concatenate((rho, np.log(h))), method="lm")
        except (ValueError, FloatingPointError):
            rms.append(np.inf)
            continue
        rms.append(rms_percent(result.fun))
        if best is None or result.cost < best.cost:
            best = result
    return best, np.array(rms)


def time_program_autofit(binary):
    out = subprocess.run(
        [binary, "--benchmark_filter=BM_AutoFitNineteen/layers:5/engine:1$", "--benchmark_repetitions=3",
         "--benchmark_format=json"], check=True, capture_output=True, text=True).stdout
    runs = json.loads(out)["benchmarks"]
    median = next(r for r in runs if r.get("aggregate_name") == "median")
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[median["time_unit"]]
    return median["real_time"] * scale, median["cpu_time"] * scale, median.get("log_rms_percent")


def compare_autofit(binary, rounds=1):
    program_real, program_cpu, program_rms = time_program_autofit(binary)
    real, cpu = [], []
    with np.errstate(all="ignore"):
        for _ in range(rounds):
            begin, begin_cpu = time.perf_counter(), time.process_time()
            best, rms = multistart_search()
            real.append(time.perf_counter() - begin)
            cpu.append(time.process_time() - begin_cpu)
    scipy_real, scipy_cpu = statistics.median(real), statistics.median(cpu)
    succeeded = int((rms < SUCCESS_RMS_PERCENT).sum())
    best_rms = rms_percent(best.fun)
    print(f"scipy {STARTS}-start search: {scipy_real:.3f} s real, {scipy_cpu:.3f} s CPU, best RMS {best_rms:.3g} % "
          f"({'success' if best_rms < SUCCESS_RMS_PERCENT else 'failure'}), {succeeded} of {STARTS} starts succeeded")
    print(f"BM_AutoFitNineteen/layers:5/engine:1 (median of 3): {program_real * 1e3:.1f} ms real, "
          f"{program_cpu * 1e3:.1f} ms CPU, RMS {program_rms:.3g} % "
          f"({'success' if program_rms is not None and program_rms < SUCCESS_RMS_PERCENT else 'failure'})")
    print(f"ratio scipy search / automatic fit: {scipy_real / program_real:.1f}x real time, "
          f"{scipy_cpu / program_cpu:.1f}x CPU")


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    binary = arguments[0] if arguments else str(ROOT / "build/bench/inversion_benchmark")
    program_real, program_cpu = time_program(binary)
    scipy_real, scipy_cpu, result = time_scipy()
    model = np.exp(result.x)
    print(f"scipy least_squares(lm): {scipy_real * 1e3:.3f} ms real, {scipy_cpu * 1e3:.3f} ms CPU per fit, "
          f"{result.nfev} evaluations, rho {model[:3].round(3)}, h {model[3:].round(3)}, cost {result.cost:.6g}")
    print(f"BM_FitModel (median of 3): {program_real * 1e6:.1f} us real, {program_cpu * 1e6:.1f} us CPU")
    print(f"ratio scipy / BM_FitModel: {scipy_real / program_real:.1f}x real time, {scipy_cpu / program_cpu:.1f}x CPU")
    if "--single" not in sys.argv:
        compare_autofit(binary)

if __name__ == "__main__":
    main()
