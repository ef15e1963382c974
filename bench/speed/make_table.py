#!/usr/bin/env python3
"""Writes a varied parameter file for the speed measurements, and the same motion as a Praat
script that builds a KlattGrid and synthesizes it.

Every 10 ms column moves F0 (a slow intonation contour), F1-F3 (between vowel targets) and
the voicing amplitude (with a short pause every two seconds); all 48 parameters are shown, so
the table synthesizes at 22050 Hz with 8 cascade formants.

Usage: make_table.py SECONDS OUT.kpf [OUT.praat WAV_FROM_PRAAT]
"""
import math
import sys

NAMES = ("f0 av ah af tl f8 f7 f6 f5 f4 f3 f2 f1 b8 b7 b6 b5 b4 b3 b2 b1 ab "
         "a8f a7f a6f a5f a4f a3f a2f a1f b8f b7f b6f b5f b4f b3f b2f b1f "
         "fnz bnz fnp bnp oq anv apv atu skew gain").split()
BASE = [1250, 60, 0, 0, 0, 7500, 6500, 4990, 3700, 3250, 2440, 1090, 730, 600, 500, 500,
        200, 200, 170, 110, 90, 0, 30, 30, 30, 30, 30, 30, 30, 30, 1500, 1500, 1500, 500,
        350, 320, 250, 180, 280, 90, 280, 90, 20, 0, 0, 40, 0, 60]
VOWELS = [(730, 1090, 2440), (270, 2290, 3010), (300, 870, 2240), (530, 1840, 2480),
          (570, 840, 2410), (440, 1020, 2240)]
INTERVAL_MS = 10


def motion(column):
    """F0 in Hz, F1-F3 in Hz and av in dB at a column."""
    t = column * INTERVAL_MS / 1000.0
    f0 = 120 + 30 * math.sin(2 * math.pi * t / 1.7) + 10 * math.sin(2 * math.pi * t / 0.37)
    step = t / 0.25
    a, b = VOWELS[int(step) % len(VOWELS)], VOWELS[(int(step) + 1) % len(VOWELS)]
    w = 0.5 - 0.5 * math.cos(math.pi * (step - int(step)))
    formants = [round(x + (y - x) * w) for x, y in zip(a, b)]
    av = 0 if (t % 2.0) > 1.9 else 60
    return f0, formants, av


def columns(seconds):
    return int(round(seconds * 1000 / INTERVAL_MS))


def write_table(seconds, path):
    lines = [f"{columns(seconds) * INTERVAL_MS}\t22050\t{INTERVAL_MS}\t",
             "1\t0\t0\t0\t0\t0\t0\t0\t0\t50\t",
             "\t".join(["255"] * 30) + "\t"]
    shown = ["1"] * 48
    for start in range(0, 48, 10):
        lines.append("\t".join(shown[start:start + 10]) + "\t")
    lines.append("\t".join(NAMES) + "\t")
    row = {name: i for i, name in enumerate(NAMES)}
    for c in range(columns(seconds)):
        f0, (f1, f2, f3), av = motion(c)
        values = list(BASE)
        values[row["f0"]] = round(10 * f0)
        values[row["f1"]], values[row["f2"]], values[row["f3"]] = f1, f2, f3
        values[row["av"]] = av
        lines.append("\t".join(str(v) for v in values) + "\t")
    with open(path, "w", newline="") as out:
        out.write("\r\n".join(lines) + "\r\n")


def write_praat(seconds, path, wav):
    """The same motion as KlattGrid points, one per column, synthesized at 22050 Hz."""
    duration = columns(seconds) * INTERVAL_MS / 1000.0
    out = [f'kg = Create KlattGrid: "motion", 0, {duration}, 8, 1, 1, 6, 1, 1, 1']
    fixed = [3250, 3700, 4990, 6500, 7500]
    widths = [90, 110, 170, 200, 200, 500, 500, 600]
    for k, f in enumerate(fixed, start=4):
        out.append(f"Add oral formant frequency point: {k}, 0, {f}")
    for k, b in enumerate(widths, start=1):
        out.append(f"Add oral formant bandwidth point: {k}, 0, {b}")
    for c in range(columns(seconds)):
        t = (c + 0.5) * INTERVAL_MS / 1000.0
        f0, (f1, f2, f3), av = motion(c)
        out.append(f"Add pitch point: {t:.4f}, {f0:.2f}")
        out.append(f"Add voicing amplitude point: {t:.4f}, {av}")
        for k, f in enumerate((f1, f2, f3), start=1):
            out.append(f"Add oral formant frequency point: {k}, {t:.4f}, {f}")
    out.append('sound = To Sound (special): 0, 0, 22050, "yes", "no", "yes", "yes", "yes", '
               '"yes", "Powers in tiers", "yes", "yes", "yes", "Cascade", 1, 8, '
               + ", ".join(["1"] * 14) + ', "yes"')
    out.append(f'Save as WAV file: "{wav}"')
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    secs = float(sys.argv[1])
    write_table(secs, sys.argv[2])
    if len(sys.argv) > 4:
        write_praat(secs, sys.argv[3], sys.argv[4])
