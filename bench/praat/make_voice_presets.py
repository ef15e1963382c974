#!/usr/bin/python3
"""Writes the four voice-quality examples: modal, breathy, creaky and pressed versions of the
/a/ of examples/vowel_a.kpf (500 ms, its formants, its onset and offset of voicing), each with
the Liljencrants-Fant source (ss 2) and the voice-quality rows shown.

The settings follow what the literature reports of these voices (Klatt & Klatt 1990; Gobl & Ni
Chasaide 2003): breathy with a long open phase, a soft closure (tilt), noise in the open phase
and aspiration, a wider B1 and tracheal coupling; creaky with a low, irregular F0 (flutter and
diplophonia), a short open phase and a skewed pulse; pressed with a short open phase, a sharp
closure and little tilt. voice_quality_presets.py measures them with Praat.

Usage: PYTHONPATH=BUILD/python bench/praat/make_voice_presets.py [EXAMPLES_DIR]
"""
import pathlib
import sys

import numpy as np

import larkspur

EXAMPLES = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else (
    pathlib.Path(__file__).resolve().parents[2] / "examples")

VOICE_ROWS = ["ss", "sq", "fl", "di", "ftp", "btp", "ftz", "btz", "df1", "db1"]

# Each voice: the rows set in every voiced column, and how f0 and av of vowel_a are changed.
VOICES = {
    "modal": dict(rows={"ss": 2, "oq": 55, "sq": 200, "tl": 6, "fl": 10, "atu": 0},
                  f0_scale=1.0, av_shift=0),
    "breathy": dict(rows={"ss": 2, "oq": 65, "sq": 150, "tl": 18, "fl": 15, "atu": 45,
                          "ah": 45, "db1": 100, "df1": 30, "ftz": 1900, "btz": 250},
                    f0_scale=1.0, av_shift=-3),
    "creaky": dict(rows={"ss": 2, "oq": 30, "sq": 300, "tl": 2, "fl": 60, "di": 7,
                         "atu": 0},
                   f0_scale=0.56, av_shift=-2),
    "pressed": dict(rows={"ss": 2, "oq": 35, "sq": 400, "tl": 0, "fl": 10, "atu": 0},
                    f0_scale=1.05, av_shift=2),
}


def make(voice, settings):
    table = larkspur.Table.read(EXAMPLES / "vowel_a.kpf")
    voiced = table["av"] > 0
    for symbol, value in settings["rows"].items():
        # Aspiration only where the vowel is voiced, the rest in every column.
        table[symbol] = np.where(voiced, value, 0) if symbol == "ah" else np.full(
            table.columns, value)
    table["f0"] = np.round(table["f0"] * settings["f0_scale"])
    av = table["av"]
    table["av"] = np.where(av > 0, av + settings["av_shift"], 0)
    table.show(VOICE_ROWS + ["oq", "atu"])
    table.write(EXAMPLES / f"voice_{voice}.kpf")


def main():
    for voice, settings in VOICES.items():
        make(voice, settings)
        print(EXAMPLES / f"voice_{voice}.kpf")


if __name__ == "__main__":
    main()
