"""The four voice-quality examples differ as those voices do, measured by Praat (run as an outside
program, skipped where it is not installed): creaky lowest in F0 and most irregular, breathy the
noisiest with the strongest first harmonic and the steepest spectrum, pressed the flattest
spectrum and the weakest first harmonic beside a modal voice as clean as it."""
import os
import pathlib
import shutil
import subprocess

import pytest

from conftest import EXAMPLES, run_cli

SCRIPTS = pathlib.Path(__file__).parents[2] / "bench" / "praat"
OUTSIDE = {name: value for name, value in os.environ.items() if name != "LD_PRELOAD"}
VOICES = ["modal", "breathy", "creaky", "pressed"]

pytestmark = pytest.mark.skipif(shutil.which("praat") is None,
                                reason="praat is not installed: the voice examples are not measured")


def praat(script, *args):
    done = subprocess.run(["praat", "--run", str(SCRIPTS / script), *map(str, args)],
                          capture_output=True, text=True, check=True, env=OUTSIDE, timeout=120)
    return [float(v) for v in done.stdout.split()]


@pytest.fixture(scope="module")
def figures(tmp_path_factory):
    """Per voice: f0, jitter, shimmer, hnr, h1_h2, h1_a3 and slope, as Praat measures them."""
    folder = tmp_path_factory.mktemp("voices")
    measured = {}
    for voice in VOICES:
        wave = folder / f"{voice}.wav"
        run_cli("synth", EXAMPLES / f"voice_{voice}.kpf", "-o", wave)
        f0, jitter, shimmer, hnr = praat("voice_quality_figures.praat", wave, 40, 400)
        h1_h2, h1_a3, slope = praat("voice_quality_spectrum.praat", wave, f0)
        measured[voice] = dict(f0=f0, jitter=jitter, shimmer=shimmer, hnr=hnr, h1_h2=h1_h2,
                               h1_a3=h1_a3, slope=slope)
    return measured


def test_every_voice_is_the_same_vowel_made_with_the_voice_quality_rows():
    for voice in VOICES:
        info = run_cli("info", EXAMPLES / f"voice_{voice}.kpf").stdout
        assert "version: 51" in info and "length_ms: 500" in info, voice


def test_creaky_is_low_and_irregular(figures):
    creaky = figures["creaky"]
    assert creaky["f0"] < 0.7 * figures["modal"]["f0"]
    for voice in ("modal", "breathy", "pressed"):
        assert creaky["jitter"] > 3 * figures[voice]["jitter"], voice
        assert creaky["shimmer"] > figures[voice]["shimmer"], voice
    assert creaky["hnr"] < figures["modal"]["hnr"] - 10


def test_breathy_is_noisy_with_a_strong_first_harmonic_and_a_steep_spectrum(figures):
    breathy = figures["breathy"]
    for voice in ("modal", "pressed"):
        assert breathy["hnr"] < figures[voice]["hnr"] - 6, voice
        assert breathy["h1_h2"] > figures[voice]["h1_h2"] + 3, voice
        assert breathy["slope"] < figures[voice]["slope"] - 2, voice


def test_pressed_has_the_weakest_first_harmonic_and_the_flattest_spectrum(figures):
    pressed = figures["pressed"]
    assert pressed["h1_h2"] < figures["modal"]["h1_h2"] - 2
    assert pressed["h1_a3"] < figures["modal"]["h1_a3"] - 10
    for voice in ("modal", "breathy"):
        assert pressed["slope"] > figures[voice]["slope"], voice
    assert abs(pressed["hnr"] - figures["modal"]["hnr"]) < 5
