#!/usr/bin/python3
"""Voice quality against Praat's KlattGrid synthesis: jitter, shimmer and HNR of both.

Eight settings of a steady /a/, from modal through flutter and double pulsing to strongly
creaky and breathy voices, are each made both ways: Praat builds its KlattGrid with the setting
(`voice_quality_grid.praat`) and synthesizes it, and the batch tool synthesizes the same
KlattGrid file through its import (Praat's flutter, double pulsing, open phase, tilt, aspiration
and breathiness tiers become fl, di, oq, tl, ah and atu; Praat's polynomial flow becomes ss 1).
Praat's grid is given the flow of powers 2 and 3, KLGLOTT88's, so that both synthesize the same
flow; --praat-default-powers leaves its power tiers empty (Praat's flow of powers 3 and 4).
Praat, run as an outside program, measures both sounds over their middle
(`voice_quality_figures.praat`): mean F0, jitter (local), shimmer (local) and the
harmonics-to-noise ratio. Prints a table of the figures and whether ours lies within 20 % of
Praat's for each. Two figures agree as well when they differ by less than the measurement's
own resolution (jitter by 0.05 %, shimmer by 0.2 %: what Praat reads from a perfectly periodic
synthesis), or when both harmonics-to-noise ratios lie above 40 dB (a periodic sound whose
remaining noise is numerical).

Praat's noise differs from run to run, so its figures are the mean of --runs syntheses (20 when
not given: one run of the strongly breathy setting reads a jitter anywhere from 0.28 to 0.44 %,
and the mean of five still moves by a tenth); ours are the same at every run.

Usage: bench/praat/voice_quality_against_praat.py BUILD_DIR [--praat PATH] [--runs N]
                                                  [--keep DIR] [--praat-default-powers]
"""
import argparse
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
TOLERANCE = 0.20
# Differences below these are the measurement's own resolution (percent).
RESOLUTION = {"jitter": 0.05, "shimmer": 0.2}
# Harmonics-to-noise ratios above this are of periodic sounds whose noise is numerical.
NOISE_FREE_HNR = 40.0

# name: (duration s, f0 Hz, flutter, double pulsing, open phase, tilt dB, aspiration dB,
# breathiness dB), in Praat's units (amplitudes 30 dB above this program's).
SETTINGS = {
    "modal": (1.0, 120, 0, 0, 0.5, 0, 0, 0),
    "flutter": (1.0, 120, 0.5, 0, 0.5, 0, 0, 0),
    "strong flutter": (1.0, 120, 1.0, 0, 0.5, 0, 0, 0),
    "double pulsing": (1.0, 110, 0, 0.1, 0.5, 0, 0, 0),
    "creaky": (1.0, 90, 0.5, 0.25, 0.35, 0, 0, 0),
    "strongly creaky": (1.0, 70, 0.8, 0.5, 0.3, 0, 0, 0),
    "breathy": (1.0, 120, 0, 0, 0.7, 12, 40, 55),
    "strongly breathy": (1.0, 120, 0, 0, 0.8, 20, 55, 65),
}
FIGURES = ["f0", "jitter", "shimmer", "hnr"]
# Praat's flow t^power1 - t^power2: KLGLOTT88's, or (0, 0) for empty tiers (Praat's 3 and 4).
KLGLOTT88_POWERS = (2, 3)
EMPTY_POWER_TIERS = (0, 0)


def praat(executable, script, *args):
    done = subprocess.run([executable, "--run", str(HERE / script), *map(str, args)],
                          check=True, capture_output=True, text=True, timeout=300)
    return done.stdout.strip()


def figures(executable, wave, f0):
    floor = f0 * 0.35  # below the half of a doubled period
    values = praat(executable, "voice_quality_figures.praat", wave, floor, f0 * 2.5).split()
    return dict(zip(FIGURES, (float(v) if v != "--undefined--" else float("nan")
                              for v in values)))


def within(ours, theirs, figure):
    if figure == "hnr" and min(ours, theirs) > NOISE_FREE_HNR:
        return True
    difference = abs(ours - theirs)
    return difference <= TOLERANCE * abs(theirs) or difference < RESOLUTION.get(figure, 0.0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--praat", default="praat")
    parser.add_argument("--runs", type=int, default=20, help="Praat syntheses per setting")
    parser.add_argument("--keep", type=pathlib.Path, help="keep the grids and sounds here")
    parser.add_argument("--praat-default-powers", action="store_true",
                        help="leave Praat's power tiers empty (its flow of powers 3 and 4)")
    options = parser.parse_args()
    cli = options.build / "cli" / "larkspur-cli"
    if not cli.exists():
        sys.exit(f"no {cli}: build first")
    if shutil.which(options.praat) is None:
        sys.exit("praat is not installed (scripts/deps.sh measure installs it)")
    powers = EMPTY_POWER_TIERS if options.praat_default_powers else KLGLOTT88_POWERS
    with tempfile.TemporaryDirectory() as name:
        folder = options.keep or pathlib.Path(name)
        folder.mkdir(parents=True, exist_ok=True)
        print("setting\tfigure\tpraat\tours\tdifference_%\twithin_20_%")
        misses = 0
        for setting, values in SETTINGS.items():
            stem = setting.replace(" ", "_")
            grid, theirs, ours = (folder / f"{stem}{suffix}"
                                  for suffix in (".KlattGrid", "_praat.wav", "_ours.wav"))
            f0 = values[1]
            runs = []
            for _ in range(max(1, options.runs)):
                praat(options.praat, "voice_quality_grid.praat", grid, theirs, *values, 11025,
                      *powers)
                runs.append(figures(options.praat, theirs, f0))
            a = {figure: sum(run[figure] for run in runs) / len(runs) for figure in FIGURES}
            ours.unlink(missing_ok=True)
            subprocess.run([str(cli), "synth", str(grid), "-o", str(ours)],
                           check=True, capture_output=True, timeout=300)
            b = figures(options.praat, ours, f0)
            for figure in FIGURES:
                ok = within(b[figure], a[figure], figure)
                misses += 0 if ok else 1
                difference = 100 * (b[figure] - a[figure]) / a[figure] if a[figure] else 0.0
                print(f"{setting}\t{figure}\t{a[figure]:.4f}\t{b[figure]:.4f}\t"
                      f"{difference:+.1f}\t{'yes' if ok else 'NO'}")
        print(f"# {misses} of {len(SETTINGS) * len(FIGURES)} figures outside 20 %")


if __name__ == "__main__":
    main()
