"""Shared fixtures: the larkspur-cli of the same build, the example tables, a recording."""
import os
import pathlib
import subprocess

import pytest

CLI = os.environ.get("LARKSPUR_CLI", "larkspur-cli")
EXAMPLES = pathlib.Path(os.environ.get("LARKSPUR_EXAMPLES",
                                       pathlib.Path(__file__).parents[2] / "examples"))
EXAMPLE_TABLES = sorted(EXAMPLES.glob("*.kpf"))


def run_cli(*args, check=True):
    """Runs larkspur-cli; returns the finished process (stdout and stderr as text)."""
    done = subprocess.run([CLI, *map(str, args)], capture_output=True, text=True)
    if check and done.returncode != 0:
        raise AssertionError(f"larkspur-cli {args} failed: {done.stderr}")
    return done


def wave_data(path):
    """The sample bytes of a 16-bit WAVE file written by the workbench (44-byte header)."""
    data = pathlib.Path(path).read_bytes()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE"
    return data[44:]


@pytest.fixture(scope="session")
def recording(tmp_path_factory):
    """A WAVE recording: the syllable example as larkspur-cli synthesizes it."""
    path = tmp_path_factory.mktemp("recording") / "syllable_ba.wav"
    run_cli("synth", EXAMPLES / "syllable_ba.kpf", "-o", path)
    return path
