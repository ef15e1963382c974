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
