#!/usr/bin/env python3
"""Synthesizes a grid of vowel stimuli, every F1 x F2 pair of a vowel space, as Dask tasks.

Each stimulus has its table made in Python, synthesized with larkspur and written to
DIR/NAME.wav, and gives one manifest row (its parameters, file, duration and SHA-256
checksum). A Dask task makes a run of consecutive stimuli (about two tasks per worker, at
least 50 stimuli each, or --per-task), since one stimulus of 500 ms takes less time than Dask
spends on a task; it is sent the run's first and last index only and works out their F1 and
F2 itself. The rows are written to DIR/manifest.tsv: a header line, then one line per
stimulus.

On one machine (a LocalCluster of K worker processes):
    python3 stimulus_grid.py --out stimuli --count 2000 --workers 8
On a cluster (start `dask-scheduler` on one machine and `dask-worker tcp://HOST:8786` on
each of the others, every one with the larkspur module installed and DIR on a shared disk):
    python3 stimulus_grid.py --out /shared/stimuli --count 20000 --scheduler tcp://HOST:8786
"""
import argparse
import hashlib
import math
import pathlib
import sys

import dask
from dask.distributed import Client, LocalCluster

MANIFEST_FIELDS = ["name", "f1_hz", "f2_hz", "f0_hz", "duration_ms", "samples", "rate_hz",
                   "file", "sha256"]


F1_RANGE = (250, 850)
F2_RANGE = (800, 2500)


def grid_point(index, count):
    """The (F1, F2) pair of stimulus index among count spread over a square grid of the vowel
    space, row by row, F2 at least 200 Hz above F1."""
    side = max(1, math.ceil(math.sqrt(count)))
    i, j = divmod(index, side)
    f1 = F1_RANGE[0] + (F1_RANGE[1] - F1_RANGE[0]) * i / max(1, side - 1)
    f2 = F2_RANGE[0] + (F2_RANGE[1] - F2_RANGE[0]) * j / max(1, side - 1)
    return round(f1), round(max(f2, f1 + 200))


def grid(count):
    """The (F1, F2) pairs of all count stimuli, in stimulus order."""
    return [grid_point(index, count) for index in range(count)]


def make_stimulus(out_dir, index, f1, f2, f0=120, duration_ms=500):
    """One task: the table, its synthesis, its WAVE file and its manifest row. f1, f2 and f0
    are in Hz; the table holds f0 in tenths of a hertz."""
    import larkspur  # imported on the worker

    table = larkspur.Table.new(columns=duration_ms // 10, interval_ms=10)
    table["f1"] = f1
    table["f2"] = f2
    table["f0"] = f0 * larkspur.F0_UNITS_PER_HERTZ
    table["av"] = 60
    samples, rate = larkspur.synthesize(table)
    name = f"stimulus_{index:05d}"
    path = pathlib.Path(out_dir) / f"{name}.wav"
    larkspur.write_wave(str(path), samples, rate)
    return {
        "name": name, "f1_hz": int(table["f1"][0]), "f2_hz": int(table["f2"][0]),
        "f0_hz": f"{table['f0'][0] / larkspur.F0_UNITS_PER_HERTZ:g}", "duration_ms": int(table.length_ms),
        "samples": len(samples), "rate_hz": rate, "file": path.name,
        "sha256": hashlib.sha256(path.read_bytes()).hexdigest(),
    }


def manifest_line(row):
    return "\t".join(str(row[field]) for field in MANIFEST_FIELDS)


def make_batch(out_dir, count, first, stop, duration_ms):
    """One task: stimuli first to stop - 1 of count, so that Dask's cost per task is shared by
    several of them. Only the two indices travel to the worker (a list of every stimulus's
    parameters took Dask longer to send than the stimuli take to make). It returns their
    manifest lines as one text, which Dask hands back far faster than as many small records."""
    return "\n".join(
        manifest_line(make_stimulus(out_dir, index, *grid_point(index, count),
                                    duration_ms=duration_ms))
        for index in range(first, stop))


def write_manifest(out_dir, blocks):
    """DIR/manifest.tsv: the header line, then the blocks of manifest lines in order."""
    text = "\n".join(["\t".join(MANIFEST_FIELDS), *blocks]) + "\n"
    (pathlib.Path(out_dir) / "manifest.tsv").write_text(text)


def batch_size(count, workers, tasks_per_worker=2, smallest=50):
    """Stimuli per task: about tasks_per_worker tasks for each worker, so that Dask can still
    hand the second task of a worker that runs slower than the others to one that is done, but
    never fewer than `smallest` stimuli (about 12 ms of work at 500 ms each, more on a disk),
    so that Dask's cost per task, about a millisecond, stays a few percent of the work. Each
    further task per worker costs about half a millisecond between tasks and one more batch of
    messages: with four tasks per worker, 8 workers took 3 to 8 % longer on 2000 stimuli than
    with two."""
    even = math.ceil(count / (max(1, workers) * tasks_per_worker))
    return max(1, min(count, max(even, smallest)))


def run(client, out_dir, count, duration_ms, per_task=None):
    """Submits the stimuli in batches; Dask distributes them, retries failed ones and gathers
    the manifest lines, which come back in stimulus order. Returns the number of stimuli."""
    workers = sum(client.nthreads().values())
    size = per_task or batch_size(count, workers)
    firsts = range(0, count, size)
    stops = [min(count, first + size) for first in firsts]
    futures = client.map(make_batch, [str(out_dir)] * len(firsts), [count] * len(firsts), firsts,
                         stops, [duration_ms] * len(firsts), pure=False, retries=2)
    write_manifest(out_dir, client.gather(futures))
    return count


def local_cluster(workers):
    """K worker processes of one thread on this machine. Their statistical profiler, which
    feeds the dashboard (not started here), is off: it samples every thread's stack every
    10 ms, a few percent of a task that is mostly Python. Dask starts its workers with
    MALLOC_TRIM_THRESHOLD_=65536, which hands freed memory back to the system at once; every
    stimulus makes and drops a table of some 100 kB, so each one then faulted its pages in
    again (10 to 15 % of a stimulus's time, and more with many workers at once): the local
    workers keep the C library's own threshold."""
    environ = {k: v for k, v in dask.config.get("distributed.nanny.pre-spawn-environ").items()
               if k != "MALLOC_TRIM_THRESHOLD_"}
    with dask.config.set({"distributed.worker.profile.enabled": False,
                          "distributed.nanny.pre-spawn-environ": environ}):
        return LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                            dashboard_address=None)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="folder for the WAVE files and manifest.tsv")
    parser.add_argument("--count", type=int, required=True, help="number of stimuli")
    parser.add_argument("--duration-ms", type=int, default=500, help="length of each stimulus")
    parser.add_argument("--per-task", type=int, help="stimuli per Dask task (default: about "
                        "two tasks per worker, at least 50 stimuli each)")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--workers", type=int, default=4, help="local worker processes")
    where.add_argument("--scheduler", help="address of a running dask-scheduler")
    args = parser.parse_args(argv)
    if args.count < 1:
        parser.error("--count must be 1 or more")
    if args.per_task is not None and args.per_task < 1:
        parser.error("--per-task must be 1 or more")
    out_dir = pathlib.Path(args.out).resolve()
    out_dir.mkdir(parents=True, exist_ok=True)
    if args.scheduler:
        with Client(args.scheduler) as client:
            written = run(client, out_dir, args.count, args.duration_ms, args.per_task)
    else:
        with local_cluster(args.workers) as cluster, Client(cluster) as client:
            written = run(client, out_dir, args.count, args.duration_ms, args.per_task)
    print(f"wrote {written} stimuli and {out_dir / 'manifest.tsv'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
