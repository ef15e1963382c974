"""The Dask example end to end on a two-worker LocalCluster: its manifest against its files."""
import hashlib
import os
import pathlib
import runpy
import signal
import socket
import subprocess
import sys
import time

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


def run_script(*args, env=None, timeout=120):
    return subprocess.run([sys.executable, SCRIPT, *map(str, args)], capture_output=True,
                          text=True, timeout=timeout, env=env)


def one_line(stderr):
    """The one line a refused or failed run writes (and nothing else)."""
    lines = stderr.splitlines()
    assert len(lines) == 1, stderr[-3000:]
    return lines[0]


# Zero or fewer workers made a cluster that never ran a task: the run waited for ever.
@pytest.mark.parametrize("args, message", [
    (["--count", "0"], "--count must be 1 or more"),
    (["--count", "5", "--per-task", "0"], "--per-task must be 1 or more"),
    (["--count", "5", "--workers", "0"], "--workers must be 1 or more"),
    (["--count", "5", "--workers", "-1"], "--workers must be 1 or more"),
    (["--count", "5", "--duration-ms", "0"], "--duration-ms must be at least 10"),
    (["--count", "5", "--duration-ms", "9"], "--duration-ms must be at least 10"),
    (["--count", "five"], "argument --count: invalid int value: 'five'"),
])
def test_refuses_bad_arguments_in_one_line(tmp_path, args, message):
    done = run_script("--out", tmp_path, *args, timeout=60)
    assert done.returncode == 2 and message in one_line(done.stderr)


def test_refuses_an_out_that_is_a_file(tmp_path):
    (tmp_path / "taken").write_text("keep me")
    done = run_script("--out", tmp_path / "taken", "--count", "3", timeout=60)
    assert done.returncode == 2 and "is a file, not a folder" in one_line(done.stderr)
    assert (tmp_path / "taken").read_text() == "keep me"


def test_an_unreachable_scheduler_is_one_line_and_status_1(tmp_path):
    with socket.socket() as probe:  # a port on this machine that nothing listens on
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    env = {**os.environ, "DASK_DISTRIBUTED__COMM__TIMEOUTS__CONNECT": "1s"}
    done = run_script("--out", tmp_path / "out", "--count", "3", "--scheduler",
                      f"tcp://127.0.0.1:{port}", env=env)
    assert done.returncode == 1
    assert f"cannot reach the scheduler at tcp://127.0.0.1:{port}" in one_line(done.stderr)


def test_a_stimulus_that_cannot_be_written_fails_the_run_in_one_line(tmp_path):
    (tmp_path / "stimulus_00003.wav").mkdir()
    done = run_script("--out", tmp_path, "--count", "6", "--workers", "2", "--per-task", "2")
    assert done.returncode == 1
    assert one_line(done.stderr) == f"stimulus_grid.py: {tmp_path}/stimulus_00003.wav: is a folder"
    assert not (tmp_path / "manifest.tsv").exists()


def wave_files(folder):
    return sum(1 for entry in os.scandir(folder) if entry.name.endswith(".wav"))


# Ctrl-C reaches the whole process group; SIGTERM from a supervisor only the script. Either
# way the workers stop, and no temporary file is left: neither one a stopped worker was
# writing nor one an earlier killed run left behind.
@pytest.mark.parametrize("name, group", [("SIGINT", True), ("SIGTERM", False), ("SIGHUP", True)])
def test_an_interrupted_run_stops_in_one_line_and_leaves_no_temporaries(tmp_path, name, group):
    (tmp_path / ".stimulus_00007.wav.k3Jq9Z").write_bytes(b"RIFF")
    run = subprocess.Popen([sys.executable, SCRIPT, "--out", tmp_path, "--count", "200000",
                            "--workers", "2", "--per-task", "50"], start_new_session=True,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        deadline = time.monotonic() + 90
        while wave_files(tmp_path) < 50 and run.poll() is None and time.monotonic() < deadline:
            time.sleep(0.05)
        assert run.poll() is None, run.stderr.read()[-3000:]
        (os.killpg if group else os.kill)(run.pid, getattr(signal, name))
        _, stderr = run.communicate(timeout=60)
    finally:
        if run.poll() is None:
            os.killpg(run.pid, signal.SIGKILL)
            run.wait()
    assert run.returncode == 1
    assert one_line(stderr) == f"stimulus_grid.py: interrupted ({name}): no manifest written"
    assert [p.name for p in tmp_path.iterdir() if p.name.startswith(".")] == []
    assert not (tmp_path / "manifest.tsv").exists()
