#!/usr/bin/python3
"""Praat's figures of the four voice-quality examples (modal, breathy, creaky, pressed /a/).

Each examples/voice_*.kpf is synthesized by the batch tool; Praat, run as an outside program,
measures the sound over its middle: mean F0, jitter (local), shimmer (local), the
harmonics-to-noise ratio (voice_quality_figures.praat), H1-H2, H1-A3 and the slope of the
long-term spectrum (voice_quality_spectrum.praat). Prints a table of them; with --pictures DIR
it also draws each example's spectrum at its middle column and its spectrogram with the
program's own export (`larkspur --export fftlpc|spectrogram`), the pictures of the manual.

Usage: bench/praat/voice_quality_presets.py BUILD_DIR [--praat PATH] [--pictures DIR]
                                              [--examples DIR]
"""
import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
EXAMPLES = HERE.parents[1] / "examples"
VOICES = ["modal", "breathy", "creaky", "pressed"]
COLUMNS = ["f0_hz", "jitter_%", "shimmer_%", "hnr_db", "h1_h2_db", "h1_a3_db", "slope_db"]


def praat(executable, script, *args):
    done = subprocess.run([executable, "--run", str(HERE / script), *map(str, args)],
                          check=True, capture_output=True, text=True, timeout=300)
    return [float(v) for v in done.stdout.split()]


def measure(executable, wave):
    f0, jitter, shimmer, hnr = praat(executable, "voice_quality_figures.praat", wave, 40, 400)
    spectrum = praat(executable, "voice_quality_spectrum.praat", wave, f0)
    return [f0, jitter, shimmer, hnr, *spectrum]


def draw(build, table, folder, voice):
    program = build / "gui" / "larkspur"
    environment = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    middle = "25"  # the middle of the 50-column examples
    subprocess.run([str(program), "--export", "fftlpc", str(table), "-o",
                    str(folder / f"voice_{voice}_spectrum.png"), "--column", middle,
                    "--width", "640", "--height", "320"], check=True, env=environment,
                   timeout=300)
    subprocess.run([str(program), "--export", "spectrogram", str(table), "-o",
                    str(folder / f"voice_{voice}_spectrogram.png"), "--width", "640",
                    "--height", "320"], check=True, env=environment, timeout=300)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", type=pathlib.Path)
    parser.add_argument("--praat", default="praat")
    parser.add_argument("--pictures", type=pathlib.Path)
    parser.add_argument("--examples", type=pathlib.Path, default=EXAMPLES)
    options = parser.parse_args()
    cli = options.build / "cli" / "larkspur-cli"
    if not cli.exists():
        sys.exit(f"no {cli}: build first")
    if shutil.which(options.praat) is None:
        sys.exit("praat is not installed (scripts/deps.sh measure installs it)")
    print("voice\t" + "\t".join(COLUMNS))
    with tempfile.TemporaryDirectory() as name:
        for voice in VOICES:
            table = options.examples / f"voice_{voice}.kpf"
            wave = pathlib.Path(name) / f"{voice}.wav"
            subprocess.run([str(cli), "synth", str(table), "-o", str(wave)], check=True,
                           capture_output=True, timeout=300)
            figures = measure(options.praat, wave)
            print(voice + "\t" + "\t".join(f"{v:.2f}" for v in figures))
            if options.pictures:
                options.pictures.mkdir(parents=True, exist_ok=True)
                draw(options.build, table, options.pictures, voice)


if __name__ == "__main__":
    main()
