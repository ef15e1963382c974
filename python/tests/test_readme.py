"""The README's Python example runs as written, from the top of the source tree, and gives
what it says: F1 raised by 100 Hz, the synthesis of larkspur-cli sample for sample, a pitch
track and a traced table that follow the example table."""
import pathlib
import re
import shutil

import numpy as np

import larkspur
from conftest import run_cli, wave_data

ROOT = pathlib.Path(__file__).parents[2]


def run_example(tmp_path, monkeypatch):
    readme = (ROOT / "README.md").read_text()
    section = readme.split("## Scripting in Python", 1)[1]
    code = re.search(r"```python\n(.*?)```", section, re.S).group(1)
    shutil.copytree(ROOT / "examples", tmp_path / "examples")
    monkeypatch.chdir(tmp_path)
    namespace = {}
    exec(compile(code, "README.md", "exec"), namespace)
    return namespace


def test_readme_example_gives_what_it_says(tmp_path, monkeypatch):
    example = run_example(tmp_path, monkeypatch)
    original = larkspur.Table.read(ROOT / "examples" / "vowel_a.kpf")
    raised = original["f1"] + 100
    assert raised.max() <= 1300  # inside F1's limits: nothing was forced
    np.testing.assert_array_equal(example["t"]["f1"], raised)

    # The table written is the edited one; the samples are what the batch tool makes of it.
    written = larkspur.Table.read(tmp_path / "out.kpf")
    np.testing.assert_array_equal(written["f1"], raised)
    np.testing.assert_array_equal(written["f2"], original["f2"])
    samples, rate = example["samples"], example["rate"]
    assert rate == original.sample_rate == 11025
    assert wave_data(tmp_path / "out.wav") == samples.tobytes()
    run_cli("synth", tmp_path / "out.kpf", "-o", tmp_path / "cli.wav")
    assert wave_data(tmp_path / "cli.wav") == samples.tobytes()

    # One pitch value a whole 10 ms of the recording, voiced in most, within 3 % of the table's
    # F0 (which the table holds in tenths of a hertz).
    times, f0 = example["times"], example["f0"]
    whole_ms = len(samples) * 1000 // rate
    columns = whole_ms // 10
    assert len(f0) == columns
    np.testing.assert_array_equal(times, np.arange(columns) * original.interval_ms)
    table_f0 = original["f0"][:columns] / 10
    voiced = f0 > 0
    assert voiced.sum() >= columns * 3 // 4
    np.testing.assert_allclose(f0[voiced], table_f0[voiced], rtol=0.03)

    # The traced table has a column per 10 ms of the recording, its F0 that of the table that
    # made the recording, and its F1 around the raised one (the edges of a stretch and single
    # frames stray: compared by the median).
    traced = example["traced"]
    assert traced.columns == columns
    inner = slice(5, columns - 5)
    np.testing.assert_allclose(traced["f0"][inner], original["f0"][inner], rtol=0.03)
    f1 = np.median(traced["f1"][inner])
    assert abs(f1 - np.median(raised[inner])) < 0.05 * np.median(raised[inner]), f1
