#!/usr/bin/env python3
"""Agreement of our formant and pitch tracks of one recording with Praat's, from the TSV files
that the Praat scripts and larkspur-cli analyze write (one value per 10 ms column; 0 = unvoiced
or undefined).

  rate_figures.py PRAAT_PITCH PRAAT_FORMANTS OUR_AC_PITCH OUR_CEP_PITCH OUR_FORMANTS

prints: the median absolute deviation of F1 and F2 from Praat's Burg formants in % on the
frames both Praat's and our autocorrelation track call voiced (and both have the formant), and
for each pitch method the share of the jointly voiced frames, and of Praat's voiced frames,
whose F0 lies within 5 % of Praat's.
"""
import statistics
import sys


def column(path, k=1):
    rows = [line.split("\t") for line in open(path).read().split("\n")[1:] if line.strip()]
    return [float(r[k]) for r in rows]


def main(praat_pitch, praat_formants, ac_pitch, cep_pitch, ours_formants):
    ref = column(praat_pitch)
    ac, cep = column(ac_pitch), column(cep_pitch)
    out = []
    for k in (1, 2):
        theirs, ours = column(praat_formants, k), column(ours_formants, k)
        n = min(len(ref), len(ac), len(theirs), len(ours))
        defined = [i for i in range(n) if theirs[i] > 0 and ours[i] > 0]
        voiced = [i for i in defined if ref[i] > 0 and ac[i] > 0]
        # A whispered recording has no voiced frame: its formants are compared wherever both
        # analyses give one (marked with a *).
        frames, mark = (voiced, " ") if voiced else (defined, "*")
        dev = [abs(ours[i] - theirs[i]) / theirs[i] for i in frames]
        out.append(f"F{k}_mad {100 * statistics.median(dev) if dev else float('nan'):5.1f}%{mark}")
    for name, track in (("ac", ac), ("cep", cep)):
        n = min(len(ref), len(track))
        both = [i for i in range(n) if ref[i] > 0 and track[i] > 0]
        close = sum(1 for i in both if abs(track[i] - ref[i]) <= 0.05 * ref[i])
        praat_voiced = sum(1 for i in range(n) if ref[i] > 0)
        out.append(f"{name}_f0_within_5%: joint {close / max(1, len(both)):.3f}"
                   f" of_praat_voiced {close / max(1, praat_voiced):.3f}")
    print("  ".join(out))


if __name__ == "__main__":
    main(*sys.argv[1:])
