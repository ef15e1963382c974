"""Synthesis and WAVE files from Python, sample for sample against larkspur-cli synth."""
import numpy as np
import pytest

import larkspur
from conftest import EXAMPLE_TABLES, EXAMPLES, run_cli, wave_data


@pytest.mark.parametrize("example", EXAMPLE_TABLES, ids=lambda p: p.name)
def test_synthesize_is_the_wave_data_of_the_cli(tmp_path, example):
    run_cli("synth", example, "-o", tmp_path / "cli.wav")
    samples, rate = larkspur.synthesize(larkspur.Table.read(example))
    assert samples.dtype == np.int16 and samples.any()
    assert samples.tobytes() == wave_data(tmp_path / "cli.wav")
    larkspur.write_wave(tmp_path / "py.wav", samples, rate)
    assert (tmp_path / "py.wav").read_bytes() == (tmp_path / "cli.wav").read_bytes()
    back, back_rate = larkspur.read_wave(tmp_path / "py.wav")
    assert back_rate == rate
    np.testing.assert_array_equal(back, samples)


def test_exact_pitch_is_the_cli_flag_for_one_call_only(tmp_path):
    example = EXAMPLES / "vowel_a.kpf"
    run_cli("synth", example, "-o", tmp_path / "exact.wav", "--exact-pitch")
    run_cli("synth", example, "-o", tmp_path / "plain.wav")
    table = larkspur.Table.read(example)
    exact, _ = larkspur.synthesize(table, exact_pitch=True)
    assert exact.tobytes() == wave_data(tmp_path / "exact.wav")
    plain, _ = larkspur.synthesize(table)
    assert plain.tobytes() == wave_data(tmp_path / "plain.wav")
    assert larkspur.synthesize(table, exact_pitch=False)[0].tobytes() == plain.tobytes()


def test_an_edited_table_synthesizes_as_the_cli_edit_wave(tmp_path):
    table = larkspur.Table.new(columns=30, interval_ms=10)
    table.set("f1", 10, "900")
    table.add("f0", 20)
    table.write(tmp_path / "t.kpf")
    run_cli("edit", tmp_path / "t.kpf", "-o", tmp_path / "cli.kpf", "--wav", tmp_path / "cli.wav")
    samples, _ = larkspur.synthesize(table)
    assert samples.tobytes() == wave_data(tmp_path / "cli.wav")


def test_write_wave_takes_any_integer_array_and_refuses_bad_input(tmp_path):
    larkspur.write_wave(tmp_path / "ramp.wav", np.arange(-500, 500, dtype=np.int64), 8000)
    samples, rate = larkspur.read_wave(tmp_path / "ramp.wav")
    assert rate == 8000
    np.testing.assert_array_equal(samples, np.arange(-500, 500))
    with pytest.raises(larkspur.Error, match="above 0 Hz"):
        larkspur.write_wave(tmp_path / "x.wav", samples, 0)
    with pytest.raises(larkspur.Error, match="one-dimensional"):
        larkspur.write_wave(tmp_path / "x.wav", np.zeros((2, 3), np.int16), 8000)
    with pytest.raises(larkspur.Error, match="No such file or directory"):
        larkspur.write_wave(tmp_path / "missing" / "x.wav", samples, 8000)


@pytest.mark.parametrize("samples, message", [
    (np.array([0.0, 40000.7, 1.0]), r"samples\[1\] is 40000.7, outside the 16-bit range"),
    (np.array([70000, 1], dtype=np.int32), r"samples\[0\] is 70000, outside the 16-bit range"),
    (np.array([5, -32768.6]), r"samples\[1\] is -32768.6, outside the 16-bit range"),
    (np.array([1.0, np.nan]), r"samples\[1\] is NaN or None"),
    ([0, None], r"samples\[1\] is NaN or None"),
], ids=["float above", "int32 above", "float below", "NaN", "None"])
def test_write_wave_refuses_samples_outside_16_bits(tmp_path, samples, message):
    with pytest.raises(larkspur.Error, match="^" + message):
        larkspur.write_wave(tmp_path / "x.wav", samples, 8000)
    assert list(tmp_path.iterdir()) == []


def test_write_wave_rounds_fractions_and_keeps_the_extremes(tmp_path):
    larkspur.write_wave(tmp_path / "x.wav", [0.4, 0.6, -0.6, 32767.4, -32768.4, True], 8000)
    samples, _ = larkspur.read_wave(tmp_path / "x.wav")
    np.testing.assert_array_equal(samples, [0, 1, -1, 32767, -32768, 1])
