"""Praat as the real client of KlattGrids: our export read and synthesized by Praat sounds like
our own synthesis, and KlattGrids Praat writes import to tables that sound like Praat's own
synthesis of them (F0 and formants measured by Praat)."""
import os
import pathlib
import subprocess

import pytest

from conftest import EXAMPLES, run_cli

SCRIPTS = pathlib.Path(__file__).parent / "praat"
# The outside programs run without the sanitizer runtime a sanitized build preloads for Python.
OUTSIDE = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}


def praat(script, *args):
    done = subprocess.run(["praat", "--run", str(SCRIPTS / script), *map(str, args)],
                          capture_output=True, text=True, check=True, env=OUTSIDE, timeout=120)
    return done.stdout.strip()


def measure(path, start=0, stop=0):
    """F0, F1, F2, F3 in Hz, as Praat measures them."""
    return [float(x) for x in praat("measure.praat", path, 5000, start, stop).split()]


def assert_close(ours, theirs, tolerance, names):
    for name, a, b in zip(names, ours, theirs):
        assert abs(a - b) <= tolerance * b, f"{name}: {a:.1f} Hz against {b:.1f} Hz"


# The vowel over its middle; the diphthong over its steady onset, where the formant tracker
# follows both sounds alike (its glide moves F3 too fast for a mean to compare).
@pytest.mark.parametrize("table, window", [("vowel_a.kpf", (0, 0)),
                                           ("diphthong_ai.kpf", (0.05, 0.15))])
def test_our_klattgrid_synthesized_by_praat_matches_our_synthesis(tmp_path, table, window):
    grid = tmp_path / "table.KlattGrid"
    wave = tmp_path / "ours.wav"
    run_cli("convert", EXAMPLES / table, "-o", grid)
    run_cli("synth", EXAMPLES / table, "-o", wave)
    assert_close(measure(grid, *window), measure(wave, *window), 0.03, ["F0", "F1", "F2", "F3"])


def imported_synthesis(tmp_path, grid):
    wave = tmp_path / "imported.wav"
    run_cli("synth", grid, "-o", wave)
    return wave


def test_praats_vowel_klattgrid_imports_to_a_table_that_sounds_like_praats(tmp_path):
    grid = tmp_path / "vowel.KlattGrid"
    praat("vowel_klattgrid.praat", grid)
    done = run_cli("info", grid)
    assert "format: KlattGrid" in done.stdout and "columns: 30" in done.stdout
    assert "oral_formants/formants 9-15 have no counterpart" in done.stderr
    wave = imported_synthesis(tmp_path, grid)
    assert_close(measure(wave), measure(grid), 0.05, ["F0", "F1", "F2"])


def test_praats_klattgrid_of_a_recording_imports_to_a_table_that_sounds_like_praats(tmp_path):
    recording = tmp_path / "aah.wav"
    subprocess.run(["espeak-ng", "-s", "90", "-w", str(recording), "aah"], check=True,
                   env=OUTSIDE, timeout=120)
    grid = tmp_path / "aah.KlattGrid"
    praat("to_klattgrid_simple.praat", recording, grid)
    wave = imported_synthesis(tmp_path, grid)
    # The steady part of the vowel, around the recording's loudest moment.
    loudest = float(praat("loudest.praat", recording))
    window = (loudest - 0.08, loudest + 0.08)
    assert_close(measure(wave, *window), measure(grid, *window), 0.05, ["F0", "F1", "F2"])
