"""The Dask example end to end on a two-worker LocalCluster: its manifest against its files."""
import hashlib
import pathlib
import runpy
import subprocess
import sys

import numpy as np
import pytest

import larkspur
from conftest import wave_data

SCRIPT = pathlib.Path(__file__).parents[2] / "examples" / "python" / "stimulus_grid.py"


def grid_of(count):
    """The (F1, F2) pairs the script means to make, from its own grid function (the script is
    run as a module, so its command line does not start)."""
    return runpy.run_path(str(SCRIPT))["grid"](count)


# One stimulus per task, and batches of three (the last one short), which must still give
# every stimulus once and the rows in stimulus order.
@pytest.mark.parametrize("per_task", [[], ["--per-task", "3"]])
def test_grid_on_two_local_workers(tmp_path, per_task):
    out = tmp_path / "stimuli"
    done = subprocess.run([sys.executable, SCRIPT, "--out", out, "--count", "7", "--workers", "2",
                           "--duration-ms", "300", *per_task],
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stderr
    lines = (out / "manifest.tsv").read_text().splitlines()
    header = lines[0].split("\t")
    assert header == ["name", "f1_hz", "f2_hz", "f0_hz", "duration_ms", "samples", "rate_hz",
                      "file", "sha256"]
    rows = [dict(zip(header, line.split("\t"))) for line in lines[1:]]
    assert [r["name"] for r in rows] == [f"stimulus_{i:05d}" for i in range(7)]
    # Each task is sent only its first and last index: every row must still carry its own
    # stimulus's pair, all of them different.
    pairs = [(int(r["f1_hz"]), int(r["f2_hz"])) for r in rows]
    assert pairs == grid_of(7) and len(set(pairs)) == 7
    assert sorted(p.name for p in out.glob("*.wav")) == sorted(r["file"] for r in rows)
    for row in rows:
        path = out / row["file"]
        assert hashlib.sha256(path.read_bytes()).hexdigest() == row["sha256"]
        samples, rate = larkspur.read_wave(path)
        assert (len(samples), rate) == (int(row["samples"]), int(row["rate_hz"]))
        assert int(row["duration_ms"]) == 300
        # The file holds what this table synthesizes here (the table keeps f0 in 0.1 Hz).
        assert row["f0_hz"] == "120"
        table = larkspur.Table.new(columns=30, interval_ms=10)
        table["f1"] = int(row["f1_hz"])
        table["f2"] = int(row["f2_hz"])
        table["f0"] = float(row["f0_hz"]) * larkspur.F0_UNITS_PER_HERTZ
        table["av"] = 60
        expected, _ = larkspur.synthesize(table)
        assert wave_data(path) == expected.tobytes()
        assert np.abs(samples).max() > 100
    # And it sounds at the pitch the manifest gives.
    _, f0 = larkspur.pitch_track(out / rows[0]["file"])
    voiced = f0[f0 > 0]
    assert len(voiced) > 10 and abs(np.median(voiced) - 120) < 6


@pytest.mark.parametrize("args, message", [
    (["--count", "0"], "--count must be 1 or more"),
    (["--count", "5", "--per-task", "0"], "--per-task must be 1 or more"),
])
def test_refuses_counts_below_one(tmp_path, args, message):
    done = subprocess.run([sys.executable, SCRIPT, "--out", tmp_path, *args],
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 2 and message in done.stderr
