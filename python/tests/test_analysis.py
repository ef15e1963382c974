"""Analyses from Python, equal to the TSV files larkspur-cli analyze writes, and trace equal
to larkspur-cli trace."""
import subprocess

import numpy as np
import pytest

import larkspur
from conftest import EXAMPLES, run_cli


def read_tsv(path, header=True):
    lines = path.read_text().splitlines()
    if header:
        lines = lines[1:]
    return np.array([[float(v) for v in line.split("\t")] for line in lines])


@pytest.fixture(params=["file", "array"])
def signal_args(request, recording):
    """The recording given as its file, or as samples and rate with the factory settings."""
    if request.param == "file":
        return {"signal": recording}
    samples, rate = larkspur.read_wave(recording)
    return {"signal": samples, "rate": rate}


@pytest.mark.parametrize("method", ["cepstral", "autocorrelation"])
def test_pitch_track_equals_the_cli_tsv(tmp_path, recording, signal_args, method):
    run_cli("analyze", recording, "--pitch", tmp_path / "p.tsv", "--pitch-method", method)
    expected = read_tsv(tmp_path / "p.tsv")
    times, f0 = larkspur.pitch_track(**signal_args, pitch_method=method)
    np.testing.assert_array_equal(times, expected[:, 0])
    np.testing.assert_array_equal(f0, expected[:, 1])
    assert f0.max() > 50


def test_formants_and_spectrogram_equal_the_cli_tsv(tmp_path, recording, signal_args):
    run_cli("analyze", recording, "--width", 300, "--height", 200, "--formants", tmp_path / "f.tsv",
            "--spectrogram", tmp_path / "s.tsv")
    formants = read_tsv(tmp_path / "f.tsv")
    times, tracks = larkspur.formant_tracks(**signal_args, width=300, height=200)
    assert tracks.shape == (300, 5)
    np.testing.assert_array_equal(times, formants[:, 0])
    np.testing.assert_array_equal(tracks, formants[:, 1:])
    times, frequencies, levels = larkspur.spectrogram(**signal_args, width=300, height=200)
    expected = read_tsv(tmp_path / "s.tsv", header=False)
    assert levels.shape == expected.shape == (300, 200 - 2 * (200 // 7))
    np.testing.assert_allclose(levels, expected, rtol=0, atol=0.0005 + 1e-9)
    assert frequencies[0] == 0 and frequencies[-1] < 5000 and len(times) == 300


def test_spectrum_equals_the_cli_tsv(tmp_path, recording, signal_args):
    run_cli("analyze", recording, "--spectrum", 120, tmp_path / "c.tsv", "--points", 400)
    expected = read_tsv(tmp_path / "c.tsv")
    frequencies, fft, lpc = larkspur.spectrum(**signal_args, time_ms=120, points=400)
    np.testing.assert_array_equal(frequencies, expected[:, 0])
    np.testing.assert_allclose(fft, expected[:, 1], rtol=0, atol=0.0005 + 1e-9)
    np.testing.assert_allclose(lpc, expected[:, 2], rtol=0, atol=0.0005 + 1e-9)
    with pytest.raises(larkspur.Error, match="past the end"):
        larkspur.spectrum(**signal_args, time_ms=1e6)


def lowest_peaks(curve, frequencies, count=2):
    """The frequencies of the first `count` local maxima of a curve."""
    inner = (curve[1:-1] > curve[:-2]) & (curve[1:-1] >= curve[2:])
    return frequencies[1:-1][inner][:count]


def test_the_lpc_curve_of_a_48000_hz_recording_is_that_of_its_11025_hz_original(tmp_path):
    original = tmp_path / "vowel.wav"
    run_cli("synth", EXAMPLES / "vowel_a.kpf", "-o", original)
    converted = tmp_path / "vowel_48000.wav"
    subprocess.run(["sox", "-D", original, "-r", "48000", converted], check=True)
    frequencies, _, at_11025 = larkspur.spectrum(original, time_ms=250, points=500)
    converted_frequencies, fft, at_48000 = larkspur.spectrum(converted, time_ms=250, points=500)
    np.testing.assert_array_equal(frequencies, converted_frequencies)
    # The LPC order counts milliseconds at 11025 Hz: measured there, it finds the same
    # formants; at 48000 Hz it would spend its poles above 5 kHz.
    np.testing.assert_allclose(lowest_peaks(at_48000, frequencies),
                               lowest_peaks(at_11025, frequencies), rtol=0.02)
    assert np.abs(at_48000 - at_11025).max() < 3
    assert fft.max() > 30
    # larkspur-cli analyze --spectrum gives the same curves.
    run_cli("analyze", converted, "--spectrum", 250, tmp_path / "c.tsv", "--points", 500)
    np.testing.assert_allclose(read_tsv(tmp_path / "c.tsv")[:, 2], at_48000, rtol=0,
                               atol=0.0005 + 1e-9)


def test_a_parameter_file_is_analysed_as_its_synthesis(tmp_path):
    table_file = EXAMPLES / "diphthong_ai.kpf"
    run_cli("analyze", table_file, "--pitch", tmp_path / "p.tsv")
    times, f0 = larkspur.pitch_track(table_file)
    np.testing.assert_array_equal(f0, read_tsv(tmp_path / "p.tsv")[:, 1])
    # Samples from Python analyse as the WAVE file they make (which holds whole samples only).
    table = larkspur.Table.read(table_file)
    samples, rate = larkspur.synthesize(table)
    larkspur.write_wave(tmp_path / "s.wav", samples, rate)
    np.testing.assert_array_equal(larkspur.pitch_track(samples, rate=rate, table=table)[1],
                                  larkspur.pitch_track(tmp_path / "s.wav")[1])


def test_too_short_signals_raise():
    with pytest.raises(larkspur.Error, match="too short for a pitch track"):
        larkspur.pitch_track(np.zeros(500, np.int16), rate=11025)
    with pytest.raises(larkspur.Error, match="too short for a spectrogram"):
        larkspur.spectrogram(np.zeros(50, np.int16), rate=11025)
    with pytest.raises(larkspur.Error, match="needs its rate"):
        larkspur.pitch_track(np.zeros(5000, np.int16))
    with pytest.raises(larkspur.Error, match="cepstral or autocorrelation"):
        larkspur.pitch_track(np.zeros(5000, np.int16), rate=11025, pitch_method="yin")


@pytest.mark.parametrize("copy", [False, True])
def test_trace_gives_the_table_the_cli_traces(tmp_path, recording, copy):
    run_cli("trace", recording, "-o", tmp_path / "cli.kpf", "--width", 400, "--height", 300,
            *(["--copy"] if copy else []))
    table = larkspur.trace(recording, width=400, height=300, copy=copy)
    table.write(tmp_path / "py.kpf")
    assert (tmp_path / "py.kpf").read_bytes() == (tmp_path / "cli.kpf").read_bytes()
    assert table["f1"].std() > 0


def test_the_copy_uses_the_autocorrelation_track_unless_told_otherwise(recording):
    def f0_of(**options):
        return larkspur.trace(recording, width=400, height=300, copy=True, **options)["f0"]
    by_default = f0_of()
    by_autocorrelation = f0_of(pitch_method="autocorrelation")
    by_cepstrum = f0_of(pitch_method="cepstral")
    assert not np.array_equal(by_autocorrelation, by_cepstrum)
    np.testing.assert_array_equal(by_default, by_autocorrelation)
    # The plain trace keeps the pitch method setting's factory value, the cepstral one.
    plain = larkspur.trace(recording, width=400, height=300)["f0"]
    cepstral = larkspur.trace(recording, width=400, height=300, pitch_method="cepstral")["f0"]
    np.testing.assert_array_equal(plain, cepstral)


@pytest.mark.parametrize("rate", [22050, 44100, 48000])
def test_a_recording_at_any_rate_is_measured_as_at_11025_hz(tmp_path, rate):
    """The engine's vowel at 11025 Hz, converted by sox, has the same formants and F0."""
    source = tmp_path / "vowel.wav"
    run_cli("synth", EXAMPLES / "vowel_a.kpf", "-o", source)
    converted = tmp_path / f"vowel_{rate}.wav"
    subprocess.run(["sox", "-D", source, "-r", str(rate), converted], check=True)
    _, low = larkspur.formant_tracks(source, width=300, height=200)
    _, high = larkspur.formant_tracks(converted, width=300, height=200)
    middle = slice(60, 240)
    for k in (0, 1):
        assert abs(np.median(high[middle, k]) - np.median(low[middle, k])) <= \
            0.03 * np.median(low[middle, k])
    _, f0_low = larkspur.pitch_track(source)
    _, f0_high = larkspur.pitch_track(converted)
    voiced = f0_low > 0
    assert np.median(np.abs(f0_high[voiced] - f0_low[voiced])) <= 2
