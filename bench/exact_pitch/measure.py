#!/usr/bin/python3
"""F0 of steady vowels as Praat measures them, with and without exact pitch periods.

For each F0 from 80 to 500 Hz at 11025 and 22050 Hz, a 2-second steady vowel table is
synthesized by the larkspur module (exact_pitch off and on); Praat, run as an outside
program, measures the mean F0 of its middle second. Prints the error against the table's F0.

Usage: PYTHONPATH=BUILD/python bench/exact_pitch/measure.py [--praat PATH]
"""
import argparse
import pathlib
import subprocess
import sys
import tempfile

import numpy as np

import larkspur

F0S = [80, 100, 123.4, 150, 200, 272, 274, 333.3, 417, 500]
RATES = [11025, 22050]

PRAAT_SCRIPT = """form Measure
    sentence path
    real floor
    real ceiling
endform
sound = Read from file: path$
pitch = To Pitch (cc): 0, floor, 15, "no", 0.03, 0.45, 0.01, 0.35, 0.14, ceiling
mean = Get mean: 0.5, 1.5, "Hertz"
writeInfoLine: fixed$(mean, 6)
"""


def steady_vowel(f0, rate):
    table = larkspur.Table.new(columns=200, interval_ms=10)
    if rate == 22050:
        table.show(["f6"])  # a shown sixth formant puts the table at the high rate
    table["f0"] = np.full(table.columns, round(f0 * 10))
    return table


def praat_mean_f0(praat, script, wav, f0):
    done = subprocess.run([praat, "--run", str(script), str(wav), str(max(50.0, f0 * 0.6)),
                           str(f0 * 1.6)], check=True, capture_output=True, text=True)
    return float(done.stdout.strip())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--praat", default="praat")
    options = parser.parse_args()
    with tempfile.TemporaryDirectory() as name:
        folder = pathlib.Path(name)
        script = folder / "measure.praat"
        script.write_text(PRAAT_SCRIPT)
        print("rate\tf0\tplain_hz\tplain_error_%\texact_hz\texact_error_%")
        worst = {False: 0.0, True: 0.0}
        for rate in RATES:
            for f0 in F0S:
                table = steady_vowel(f0, rate)
                row = [str(rate), str(f0)]
                for exact in (False, True):
                    samples, got_rate = larkspur.synthesize(table, exact_pitch=exact)
                    assert got_rate == rate, (got_rate, rate)
                    wav = folder / f"vowel_{rate}_{f0}_{int(exact)}.wav"
                    larkspur.write_wave(wav, samples, got_rate)
                    measured = praat_mean_f0(options.praat, script, wav, f0)
                    error = 100.0 * (measured - f0) / f0
                    worst[exact] = max(worst[exact], abs(error))
                    row += [f"{measured:.4f}", f"{error:+.4f}"]
                print("\t".join(row))
        print(f"largest error: {worst[False]:.4f} % truncated, {worst[True]:.4f} % exact")
        return 0


if __name__ == "__main__":
    sys.exit(main())
