#!/usr/bin/python3
"""Copy synthesis and analysis of speech nobody in the project made, measured by Praat.

Makes its speech with espeak-ng and sox (voices and languages, whispered and creaky variants,
reverberant, telephone-band and noisy versions), writes every recording at each asked rate,
and for each runs
  - our copy:    larkspur-cli trace --copy --pitch-method autocorrelation, then synth;
  - Praat's:     "To KlattGrid (simple)" with its standard arguments, then "To Sound";
  - our analyses: larkspur-cli analyze --formants and --pitch (both methods).
Praat ("To Pitch (ac)" and Burg formants, standard settings) measures the recording and both
copies at the centres of 10 ms columns; the figures are computed here:

  envelope r    correlation of the 10 ms frame RMS in dB (floored 50 dB below the loudest
                frame) of the copy with the recording's
  lag           the shift of the copy's envelope (in 10 ms frames, -5 ... 5) that correlates
                best; 0 is aligned, -10 ms is a copy whose levels come 10 ms early
  F1 / F2 err   median over the recording's voiced frames (Praat) of |copy - recording| /
                recording, Praat's Burg formants of both
  F0 5%         share of the frames both call voiced whose F0 agree within 5 %
  MCD           mel-cepstral distortion (dB; 24 mel bands 50 ... 5000 Hz, 25 ms Hann frames,
                cepstra 1 ... 12) over the recording's voiced frames
  precision     share of the copy's voiced frames that are voiced in the recording (left out
                for a copy with fewer than 10 voiced frames)
  med F2 err    |median F2 of the copy's voiced frames - the recording's| / the recording's
  median F0     of the copy against the recording's (the creaky and croaky voices' line)
  time          wall time of the whole copy process per recording (ours: trace and synth),
                each copy run again after the measurements, the least of --time-repeats runs

Rate invariance: for every rate, our formants against Praat's of the same recording (median
|ours - Praat| / Praat over jointly voiced frames) and the share of our F0 within 5 % of
Praat's, for both pitch methods.

Usage: copy_bench.py --cli BUILD/cli/larkspur-cli [--rates 16000,22050,44100,48000]
                     [--jobs N] [--work DIR] [--quick] [--details] [--voices A,B,...]
                     [--time-repeats N]
"""
import argparse
import concurrent.futures
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import wave

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))

# (name, espeak-ng voice, espeak-ng options, text): texts none of the project's tests speak.
VOICES = [
    ("en-us", "en-us", [], "The quiet river carried our boat past the old mill before noon."),
    ("en-f3", "en+f3", [], "Where were you yesterday when the morning train arrived late?"),
    ("en-m3", "en-us+m3", [], "Nobody knew how many marbles were hidden beneath the rug."),
    ("en-gb-f4", "en-gb+f4", [], "I would rather walk along the harbour than wait in the rain."),
    ("de", "de", [], "Die Kinder spielen am Abend gern im warmen Garten hinter dem Haus."),
    ("fr", "fr-fr", [], "Le marchand vend des pommes rouges au marché du village le samedi."),
    ("es", "es", [], "Mi abuela cocina una sopa deliciosa cuando llueve en el invierno."),
    ("it", "it", [], "Il nostro vicino ama leggere romanzi lunghi sotto il vecchio albero."),
    ("nl", "nl", [], "Wij wandelen vaak langs de rivier wanneer de zon langzaam ondergaat."),
    ("pt", "pt", [], "O menino levou o cão ao parque e correu até ficar cansado."),
    ("sv", "sv", [], "Vi åkte till landet i somras och badade i den kalla sjön varje dag."),
    ("pl", "pl", [], "Moja siostra lubi malować obrazy nad morzem w letnie wieczory."),
    ("fi", "fi", [], "Menimme aamulla torille ostamaan tuoreita marjoja ja leipää."),
    ("cs", "cs", [], "Náš dědeček vyprávěl večer u ohně dlouhé příběhy o horách."),
    ("whisper-en", "en-us+whisper", [], "Please keep your voice down, the baby is sleeping."),
    ("whisper-de", "de+whisperf", [], "Sei bitte leise, wir wollen niemanden wecken."),
    # espeak-ng's croak: a rough voice around 100 Hz (at a lower pitch it falls below the 75 Hz
    # floor of Praat's pitch standard, and Praat's measurement of the recording is no reference).
    ("creaky-en", "en-us+croak", [], "Well, I suppose we could try it again tomorrow."),
    ("creaky-fr", "fr-fr+croak", [], "Oui, je crois que nous allons rentrer bientôt."),
    ("creaky-de", "de+croak", [], "Der alte Mann saß auf der Bank und wartete den ganzen Tag."),
]
# Versions of some voices as a room, a telephone and a noisy place make them (sox effects on
# the recording at 48000 Hz; the noise is mixed in at the given SNR in dB).
ROOMS = {
    "reverb": (["reverb", "60", "50", "100"], None),
    "phone": (["sinc", "300-3400", "overdrive", "3"], 25.0),
    "noisy": ([], 15.0),
}
ROOM_VOICES = ["en-us", "de", "es"]
RATES = [11025, 16000, 22050, 44100, 48000]


def run(args, **kw):
    return subprocess.run(args, check=True, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, **kw)


def read_wave(path):
    with wave.open(path) as w:
        rate = w.getframerate()
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.float64)
        if w.getnchannels() > 1:
            data = data[:: w.getnchannels()]
    return data, rate


def make_speech(work, quick, only=None):
    """Writes the base recordings at 48000 Hz (only those named in `only`, when given, and the
    versions of those among ROOM_VOICES); returns their names."""
    names = []
    voices = VOICES[:6] + VOICES[14:17] if quick else VOICES
    if only:
        voices = [v for v in VOICES if v[0] in only]
    for name, voice, options, text in voices:
        raw = f"{work}/{name}.espeak.wav"
        run(["espeak-ng", "-v", voice, "-s", "150", *options, "-w", raw, text])
        run(["sox", raw, "-r", "48000", "-b", "16", f"{work}/{name}.48000.base.wav", "gain",
             "-n", "-3"])
        names.append(name)
    for room, (effects, snr) in ROOMS.items():
        for voice in ROOM_VOICES[: 1 if quick else None]:
            if only and voice not in only:
                continue
            src = f"{work}/{voice}.48000.base.wav"
            dst = f"{work}/{voice}-{room}.48000.base.wav"
            tmp = dst + ".fx.wav"
            run(["sox", src, tmp, *effects, "gain", "-n", "-3"] if effects else ["cp", src, tmp])
            if snr is not None:
                x, rate = read_wave(tmp)
                rng = np.random.default_rng(len(room) * 7 + len(voice))
                noise = np.cumsum(rng.standard_normal(x.size)) * 0.02  # red-ish room noise
                noise = np.diff(noise, prepend=0) + 0.3 * rng.standard_normal(x.size)
                noise *= math.sqrt(np.mean(x ** 2) / np.mean(noise ** 2)) / 10 ** (snr / 20)
                write_wave(dst, x + noise, rate)
                os.remove(tmp)
            else:
                os.rename(tmp, dst)
            names.append(f"{voice}-{room}")
    return names


def write_wave(path, x, rate):
    peak = np.max(np.abs(x)) if x.size else 0
    if peak > 32000:
        x = x * (32000 / peak)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(np.round(x).astype("<i2").tobytes())


def columns(path):
    rows = [line.split("\t") for line in open(path).read().split("\n")[1:] if line.strip()]
    return np.array([[float(v) for v in r[1:]] for r in rows])


def praat_columns(wav, tsv):
    run(["praat", "--run", f"{HERE}/columns.praat", wav, tsv])
    return columns(tsv)


def our_formants(tsv, count):
    """F1, F2 of our analyze --formants at the centres of `count` 10 ms columns."""
    rows = [line.split("\t") for line in open(tsv).read().split("\n")[1:] if line.strip()]
    t = np.array([float(r[0]) for r in rows])
    f = np.array([[float(r[1]), float(r[2])] for r in rows])
    step = t[1] - t[0] if t.size > 1 else 10
    centres = (np.arange(count) + 0.5) * 10
    at = np.clip(np.searchsorted(t + step / 2, centres), 0, max(0, t.size - 1))
    return f[at] if t.size else np.zeros((count, 2))


def frame_db(x, rate, hop_ms=10.0, length_ms=10.0):
    hop, length = rate * hop_ms / 1000, int(round(rate * length_ms / 1000))
    n = int(x.size / hop)
    out = np.empty(n)
    for i in range(n):
        block = x[int(i * hop): int(i * hop) + length]
        out[i] = 10 * np.log10(np.mean(block ** 2) + 1e-3) if block.size else -30
    return out


def floored(db, reference):
    return np.maximum(db, np.max(reference) - 50)


def envelope(rec, rate, copy, copy_rate):
    a = frame_db(rec, rate)
    b = frame_db(copy, copy_rate)
    n = min(a.size, b.size)
    a, b = floored(a[:n], a[:n]), floored(b[:n], a[:n])
    r = float(np.corrcoef(a, b)[0, 1])
    best, best_lag = -2.0, 0
    for lag in range(-5, 6):  # copy frame i + lag against recording frame i
        lo, hi = max(0, -lag), min(n, n - lag)
        c = np.corrcoef(a[lo:hi], b[lo + lag: hi + lag])[0, 1]
        if c > best:
            best, best_lag = c, lag
    return r, -10 * best_lag


def mel_cepstra(x, rate, count):
    length = int(round(0.025 * rate))
    nfft = 1 << (length - 1).bit_length()
    window = np.hanning(length)
    freqs = np.fft.rfftfreq(nfft, 1 / rate)
    mel = lambda f: 2595 * np.log10(1 + f / 700)
    edges = 700 * (10 ** (np.linspace(mel(50), mel(5000), 26) / 2595) - 1)
    bank = np.zeros((24, freqs.size))
    for j in range(24):
        lo, mid, hi = edges[j], edges[j + 1], edges[j + 2]
        bank[j] = np.clip(np.minimum((freqs - lo) / (mid - lo), (hi - freqs) / (hi - mid)), 0, None)
    k = np.arange(24)
    dct = np.cos(np.pi / 24 * (k[None, :] + 0.5) * np.arange(13)[:, None]) * math.sqrt(2 / 24)
    out = np.zeros((count, 12))
    for i in range(count):
        start = int((i + 0.5) * 0.01 * rate) - length // 2
        block = np.zeros(length)
        src = x[max(0, start): start + length]
        if start >= 0:
            block[: src.size] = src
        else:
            block[-start: -start + src.size] = src[: length + start]
        power = np.abs(np.fft.rfft(block * window, nfft)) ** 2
        out[i] = (dct @ (0.5 * np.log(bank @ power + 1e-2)))[1:]  # log amplitude
    return out


def relative_error(a, b):
    return np.abs(a - b) / a


def copy_figures(rec, rate, rec_cols, copy_wav, copy_cols):
    copy, copy_rate = read_wave(copy_wav)
    r, lag = envelope(rec, rate, copy, copy_rate)
    n = min(len(rec_cols), len(copy_cols))
    ref, cp = rec_cols[:n], copy_cols[:n]
    voiced = ref[:, 0] > 0
    copy_voiced = cp[:, 0] > 0
    figures = {"env": r, "lag": lag}
    for k, key in ((1, "f1"), (2, "f2")):
        ok = voiced & (ref[:, k] > 0) & (cp[:, k] > 0)
        figures[key] = float(np.median(relative_error(ref[ok, k], cp[ok, k]))) if ok.any() else math.nan
    both = voiced & copy_voiced
    figures["f0"] = (float(np.mean(relative_error(ref[both, 0], cp[both, 0]) <= 0.05))
                     if both.any() else math.nan)
    # Undefined for a copy with less than 100 ms of voice (a whisper's): one stray frame would
    # count as 0 or 1.
    figures["prec"] = (float(np.sum(both) / np.sum(copy_voiced)) if np.sum(copy_voiced) >= 10
                       else math.nan)
    figures["recall"] = float(np.sum(both) / max(1, np.sum(voiced)))
    a = ref[voiced & (ref[:, 2] > 0), 2]
    b = cp[copy_voiced & (cp[:, 2] > 0), 2]
    figures["medf2"] = (abs(np.median(b) - np.median(a)) / np.median(a)
                        if a.size and b.size else math.nan)
    figures["medf0"] = ((np.median(cp[copy_voiced, 0]) - np.median(ref[voiced, 0]))
                        / np.median(ref[voiced, 0]) if voiced.any() and copy_voiced.any()
                        else math.nan)
    # Both at the recording's rate, over the recording's voiced frames.
    ca = mel_cepstra(rec, rate, n)
    cb = mel_cepstra(resampled(copy_wav, copy_rate, rate), rate, n)
    d = (10 / math.log(10)) * np.sqrt(2 * np.sum((ca - cb) ** 2, axis=1))
    figures["mcd"] = float(np.mean(d[voiced])) if voiced.any() else math.nan
    return figures


def resampled(path, rate, to_rate):
    if rate == to_rate:
        return read_wave(path)[0]
    out = path + f".{to_rate}.wav"
    if not os.path.exists(out):
        run(["sox", path, "-r", str(to_rate), out])
    return read_wave(out)[0]


def timed(commands):
    start = time.perf_counter()
    for c in commands:
        run(c)
    return time.perf_counter() - start


def our_copy(cli, base, out=".ours.wav"):
    return [[cli, "trace", base + ".wav", "-o", base + ".copy.kpf", "--copy",
             "--pitch-method", "autocorrelation"],
            [cli, "synth", base + ".copy.kpf", "-o", base + out]]


def praat_copy(base, out=".praat.wav"):
    return ["praat", "--run", f"{HERE}/praat_copy.praat", base + ".wav", base + out]


def time_copies(cli, result, repeats):
    """Both copies' whole process, timed in turns after the measurements; the least of
    `repeats` runs each, so that what other work on the machine takes counts little."""
    base = result["base"]
    ours, theirs = [], []
    for _ in range(repeats):
        ours.append(timed(our_copy(cli, base, ".ours.timed.wav")))
        if result["praat"] is not None:
            theirs.append(timed([praat_copy(base, ".praat.timed.wav")]))
    result["time_ours"] = min(ours)
    result["time_praat"] = min(theirs) if theirs else math.nan


def measure(cli, work, name, rate):
    base = f"{work}/{name}.{rate}"
    wav = base + ".wav"
    run(["sox", f"{work}/{name}.48000.base.wav", "-r", str(rate), "-b", "16", wav])
    for command in our_copy(cli, base):
        run(command)
    try:
        run(praat_copy(base))
        copies = ("ours", "praat")
    except subprocess.CalledProcessError:
        # Praat makes no copy of a recording without a voiced frame (a whisper).
        copies = ("ours",)
    rec, _ = read_wave(wav)
    rec_cols = praat_columns(wav, base + ".cols.tsv")
    result = {"name": name, "rate": rate, "praat": None, "base": base}
    for who in copies:
        copy_wav = base + f".{who}.wav"
        at_rate = base + f".{who}.at.wav"
        run(["sox", copy_wav, "-r", str(rate), at_rate])
        cols = praat_columns(at_rate, base + f".{who}.cols.tsv")
        result[who] = copy_figures(rec, rate, rec_cols, copy_wav, cols)
    result["analysis"] = analysis_figures(cli, wav, base, rec_cols)
    return result


def analysis_figures(cli, wav, base, rec_cols):
    out = {}
    run([cli, "analyze", wav, "--formants", base + ".formants.tsv"])
    ours = our_formants(base + ".formants.tsv", len(rec_cols))
    voiced = rec_cols[:, 0] > 0
    for k, key in ((0, "f1"), (1, "f2")):
        ok = voiced & (rec_cols[:, k + 1] > 0) & (ours[:, k] > 0)
        out[key] = (float(np.median(relative_error(rec_cols[ok, k + 1], ours[ok, k])))
                    if ok.any() else math.nan)
    for method in ("autocorrelation", "cepstral"):
        tsv = f"{base}.pitch.{method}.tsv"
        run([cli, "analyze", wav, "--pitch", tsv, "--pitch-method", method])
        f0 = columns(tsv)[:, 0]
        n = min(f0.size, len(rec_cols))
        both = voiced[:n] & (f0[:n] > 0)
        out[method] = (float(np.mean(relative_error(rec_cols[:n][both, 0], f0[both]) <= 0.05))
                       if both.any() else math.nan)
    return out


def mean(values):
    values = [v for v in values if not (isinstance(v, float) and math.isnan(v))]
    return statistics.fmean(values) if values else math.nan


# (label, key, format, what the copy is to reach: ">= x", "<= x" or "<= Praat")
COPY_ROWS = [
    ("loudness envelope r", "env", "{:.3f}", ">= 0.92"),
    ("F1 error per frame", "f1", "{:.1%}", "<= 5 %"),
    ("F2 error per frame", "f2", "{:.1%}", "<= 5 %"),
    ("F0 within 5 %", "f0", "{:.3f}", ">= 0.98"),
    ("MCD voiced (dB)", "mcd", "{:.2f}", "<= Praat"),
    ("voicing precision", "prec", "{:.3f}", ">= 0.95"),
    ("median F2 error", "medf2", "{:.1%}", "<= Praat"),
    ("envelope lag (ms)", "lag", "{:+.1f}", "0"),
]


def print_table(results, title):
    print(f"\n{title}  ({len(results)} recordings)")
    print(f"{'figure (mean)':24s} {'Larkspur copy':>14s} {'Praat copy':>12s}   target")
    for label, key, fmt, target in COPY_ROWS:
        a = mean([r["ours"][key] for r in results])
        b = mean([r["praat"][key] for r in results])
        print(f"{label:24s} {fmt.format(a):>14s} {fmt.format(b):>12s}   {target}")
    at0 = sum(1 for r in results if r["ours"]["lag"] == 0)
    mcd_wins = sum(1 for r in results if r["ours"]["mcd"] <= r["praat"]["mcd"])
    print(f"{'envelope best at 0 ms':24s} {at0:>11d}/{len(results)} "
          f"{sum(1 for r in results if r['praat']['lag'] == 0):>9d}/{len(results)}")
    print(f"{'MCD <= Praat per rec.':24s} {mcd_wins:>11d}/{len(results)}")
    ta = mean([r["time_ours"] for r in results])
    tb = mean([r["time_praat"] for r in results])
    print(f"{'time per recording (s)':24s} {ta:>14.3f} {tb:>12.3f}   ({tb / ta:.1f}x; >= 3x)")


def print_details(results):
    print("\nper recording (ours | Praat's): envelope r, F1/F2 err, F0 5%, MCD, precision, "
          "median F0 error")
    for r in results:
        o, p = r["ours"], r["praat"]
        print(f"  {r['name']:16s} {r['rate']:6d}  {o['env']:.3f}|{p['env']:.3f}  "
              f"{o['f1']:.1%}/{o['f2']:.1%}|{p['f1']:.1%}/{p['f2']:.1%}  "
              f"{o['f0']:.3f}|{p['f0']:.3f}  {o['mcd']:.2f}|{p['mcd']:.2f}  "
              f"{o['prec']:.3f}|{p['prec']:.3f}  {o['medf0']:+.1%}|{p['medf0']:+.1%}  "
              f"lag {o['lag']:+.0f}|{p['lag']:+.0f}")


def print_rates(results, rates):
    print("\nrate invariance: our analyses against Praat's of the same recording (mean)")
    print(f"{'rate':>6s} {'F1 dev':>8s} {'F2 dev':>8s} {'F0 5% ac':>9s} {'F0 5% cep':>10s}")
    for rate in rates:
        rs = [r["analysis"] for r in results if r["rate"] == rate]
        print(f"{rate:6d} {mean([a['f1'] for a in rs]):8.1%} {mean([a['f2'] for a in rs]):8.1%}"
              f" {mean([a['autocorrelation'] for a in rs]):9.3f}"
              f" {mean([a['cepstral'] for a in rs]):10.3f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--cli", required=True)
    parser.add_argument("--rates", default=",".join(map(str, RATES)))
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--work")
    parser.add_argument("--quick", action="store_true", help="fewer voices, for trying changes")
    parser.add_argument("--details", action="store_true", help="a line per recording")
    parser.add_argument("--time-repeats", type=int, default=3,
                        help="runs of each copy for its time (the least counts)")
    parser.add_argument("--voices", help="only these voices (names as in VOICES, comma-separated)")
    args = parser.parse_args()
    rates = [int(r) for r in args.rates.split(",")]
    work = args.work or tempfile.mkdtemp(prefix="copy_bench.")
    os.makedirs(work, exist_ok=True)
    cli = os.path.abspath(args.cli)
    try:
        names = make_speech(work, args.quick, args.voices.split(",") if args.voices else None)
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            jobs = [pool.submit(measure, cli, work, n, rate) for rate in rates for n in names]
            results = [j.result() for j in jobs]
        for r in results:
            time_copies(cli, r, args.time_repeats)
    except subprocess.CalledProcessError as e:
        sys.exit(f"failed: {' '.join(e.cmd)}\n{e.stderr.decode(errors='replace')}")
    finally:
        if not args.work:
            shutil.rmtree(work, ignore_errors=True)
    unvoiced = [r for r in results if r["praat"] is None]
    results = [r for r in results if r["praat"] is not None]
    if args.details:
        print_details(results)
    if unvoiced:
        print("\nrecordings Praat makes no copy of (our copy's envelope r, precision): " +
              ", ".join(f"{r['name']}@{r['rate']} {r['ours']['env']:.3f} {r['ours']['prec']:.3f}"
                        for r in unvoiced))
    for rate in rates:
        print_table([r for r in results if r["rate"] == rate], f"copy synthesis at {rate} Hz")
    low = [r for r in results if r["rate"] <= 16000]
    if len(low) < len(results):
        print_table(low, "copy synthesis at 16000 Hz and below")
    print_table(results, "copy synthesis at every rate")
    plain = [r for r in results if not r["name"].startswith("creaky")]
    print(f"\nF0 within 5 % without the creaky voices (ours | Praat's): "
          f"{mean([r['ours']['f0'] for r in plain]):.3f} | "
          f"{mean([r['praat']['f0'] for r in plain]):.3f}")
    creaky = [r for r in results if r["name"].startswith("creaky")]
    if creaky:
        print("\ncreaky voices' median F0 error (ours | Praat's): " + ", ".join(
            f"{r['name']}@{r['rate']} {r['ours']['medf0']:+.1%}|{r['praat']['medf0']:+.1%}"
            for r in creaky))
    print_rates(results, rates)


if __name__ == "__main__":
    main()
