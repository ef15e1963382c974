#!/usr/bin/env python3
"""Figures of our pitch tracks and copies against Praat's measurements, from the TSV files the
Praat scripts and larkspur-cli write (one value per 10 ms column; 0 = unvoiced or undefined).

  compare.py pitch PRAAT.tsv OURS.tsv
      voicing recall and precision against Praat's voiced frames, and the share of frames both
      call voiced whose F0 agree within 5 %.
  compare.py copy ORIG_PITCH.tsv COPY_PITCH.tsv ORIG_FORMANTS.tsv COPY_FORMANTS.tsv
      Praat's median F0 of the copy against the original's, the voiced fractions, and the
      median F1 and F2 over voiced frames.
"""
import statistics
import sys


def column(path, k=1):
    rows = [line.split("\t") for line in open(path).read().split("\n")[1:] if line.strip()]
    return [float(r[k]) for r in rows]


def pitch(praat_path, ours_path):
    ref, ours = column(praat_path), column(ours_path)
    n = min(len(ref), len(ours))
    both = [i for i in range(n) if ref[i] > 0 and ours[i] > 0]
    ref_voiced = sum(1 for i in range(n) if ref[i] > 0)
    our_voiced = sum(1 for i in range(n) if ours[i] > 0)
    close = sum(1 for i in both if abs(ours[i] - ref[i]) <= 0.05 * ref[i])
    print(f"recall {len(both) / max(1, ref_voiced):.3f}  precision {len(both) / max(1, our_voiced):.3f}"
          f"  f0_within_5% {close / max(1, len(both)):.3f}  (praat voiced {ref_voiced} of {n})")


def copy(orig_pitch, copy_pitch, orig_formants, copy_formants):
    po, pc = column(orig_pitch), column(copy_pitch)
    mo = statistics.median([f for f in po if f > 0])
    mc = statistics.median([f for f in pc if f > 0])
    vo = sum(1 for f in po if f > 0) / len(po)
    vc = sum(1 for f in pc if f > 0) / len(pc)
    line = (f"median_f0 {mo:.1f} -> {mc:.1f} ({100 * (mc - mo) / mo:+.1f}%)  voiced {vo:.3f} -> "
            f"{vc:.3f} ({100 * (vc - vo) / vo:+.1f}%)")
    for k in (1, 2):
        fo, fc = column(orig_formants, k), column(copy_formants, k)
        n = min(len(fo), len(fc), len(po), len(pc))
        a = statistics.median([fo[i] for i in range(n) if po[i] > 0 and fo[i] > 0])
        b = statistics.median([fc[i] for i in range(n) if pc[i] > 0 and fc[i] > 0])
        line += f"  F{k} {a:.0f} -> {b:.0f} ({100 * (b - a) / a:+.1f}%)"
    print(line)


if __name__ == "__main__":
    {"pitch": pitch, "copy": copy}[sys.argv[1]](*sys.argv[2:])
