#!/usr/bin/env python3
"""Synthesizes a grid of vowel stimuli, every F1 x F2 pair of a vowel space, as Dask tasks.

Each stimulus has its table made in Python, synthesized with larkspur (the stimuli of a
task together, with larkspur.synthesize_many) and written to DIR/NAME.wav, and gives one
manifest row (its parameters, file, duration and SHA-256 checksum). A Dask task makes a run of consecutive stimuli (about two tasks per worker, at
least 50 stimuli each, or --per-task), since one stimulus of 500 ms takes less time than Dask
spends on a task; it is sent the run's first and last index only and works out their F1 and
F2 itself. The rows are written to DIR/manifest.tsv: a header line, then one line per
stimulus.

On one machine (a LocalCluster of K worker processes):
    python3 stimulus_grid.py --out stimuli --count 2000 --workers 8
On a cluster (start `dask-scheduler` on one machine and `dask-worker tcp://HOST:8786` on
each of the others, every one with the larkspur module installed and DIR on a shared disk):
    python3 stimulus_grid.py --out /shared/stimuli --count 20000 --scheduler tcp://HOST:8786

Bad arguments end in one line and exit status 2; a run that fails (a scheduler out of reach,
a file that cannot be written) or is interrupted (Ctrl-C, SIGTERM, SIGHUP) in one line and
exit status 1, after the workers have stopped and their unfinished temporary files are gone.
"""
import argparse
import contextlib
import hashlib
import logging
import math
import os
import pathlib
import re
import signal
import sys
import tempfile
import threading

import dask
from dask.distributed import Client, LocalCluster

MANIFEST_FIELDS = ["name", "f1_hz", "f2_hz", "f0_hz", "duration_ms", "samples", "rate_hz",
                   "file", "sha256"]
INTERVAL_MS = 10  # the stimuli's tables have a column every 10 ms
# The temporary files the run writes beside its files before renaming them into place:
# ".stimulus_00012.wav.XXXXXX" (the workbench's WAVE writer) and ".manifest.tsv.XXXXXX".
TEMPORARY_NAME = re.compile(r"\.(stimulus_\d+\.wav|manifest\.tsv)\.\w{6,}")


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


def stimulus_table(f1, f2, f0=120, duration_ms=500):
    """A stimulus's table. f1, f2 and f0 are in Hz; the table holds f0 in tenths of a hertz."""
    import larkspur  # imported on the worker

    table = larkspur.Table.new(columns=duration_ms // INTERVAL_MS, interval_ms=INTERVAL_MS)
    table["f1"] = f1
    table["f2"] = f2
    table["f0"] = f0 * larkspur.F0_UNITS_PER_HERTZ
    table["av"] = 60
    return table


def write_stimulus(out_dir, index, table, samples, rate):
    """A synthesized stimulus's WAVE file and its manifest row."""
    import larkspur

    name = f"stimulus_{index:05d}"
    path = pathlib.Path(out_dir) / f"{name}.wav"
    larkspur.write_wave(str(path), samples, rate)
    return {
        "name": name, "f1_hz": int(table["f1"][0]), "f2_hz": int(table["f2"][0]),
        "f0_hz": f"{table['f0'][0] / larkspur.F0_UNITS_PER_HERTZ:g}", "duration_ms": int(table.length_ms),
        "samples": len(samples), "rate_hz": rate, "file": path.name,
        "sha256": hashlib.sha256(path.read_bytes()).hexdigest(),
    }


def make_stimulus(out_dir, index, f1, f2, f0=120, duration_ms=500):
    """One stimulus on its own: the table, its synthesis, its WAVE file and its manifest row."""
    import larkspur

    table = stimulus_table(f1, f2, f0, duration_ms)
    return write_stimulus(out_dir, index, table, *larkspur.synthesize(table))


def manifest_line(row):
    return "\t".join(str(row[field]) for field in MANIFEST_FIELDS)


def make_batch(out_dir, count, first, stop, duration_ms):
    """One task: stimuli first to stop - 1 of count, so that Dask's cost per task is shared by
    several of them. Only the two indices travel to the worker (a list of every stimulus's
    parameters took Dask longer to send than the stimuli take to make). Their tables are
    synthesized together, side by side in the engine's vector lanes (the samples are those of
    each alone). It returns their manifest lines as one text, which Dask hands back far faster
    than as many small records."""
    import larkspur

    indices = range(first, stop)
    tables = [stimulus_table(*grid_point(index, count), duration_ms=duration_ms)
              for index in indices]
    sounds = larkspur.synthesize_many(tables)
    return "\n".join(
        manifest_line(write_stimulus(out_dir, index, table, samples, rate))
        for index, table, (samples, rate) in zip(indices, tables, sounds))


def write_manifest(out_dir, blocks):
    """DIR/manifest.tsv: the header line, then the blocks of manifest lines in order. It is
    written to a temporary file beside it and renamed into place, so that a run stopped
    meanwhile leaves the previous manifest (or none), never half of one."""
    text = "\n".join(["\t".join(MANIFEST_FIELDS), *blocks]) + "\n"
    fd, temporary = tempfile.mkstemp(prefix=".manifest.tsv.", dir=out_dir)
    try:
        with os.fdopen(fd, "w") as file:
            file.write(text)
        os.chmod(temporary, 0o644)
        os.replace(temporary, pathlib.Path(out_dir) / "manifest.tsv")
    except BaseException:
        with contextlib.suppress(OSError):
            os.unlink(temporary)
        raise


def remove_temporaries(out_dir):
    """Removes the temporary files that stopped workers (or an earlier run killed outright)
    left in out_dir."""
    for entry in os.scandir(out_dir):
        if TEMPORARY_NAME.fullmatch(entry.name) and entry.is_file(follow_symlinks=False):
            with contextlib.suppress(FileNotFoundError):
                os.unlink(entry.path)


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
    workers keep the C library's own threshold. The scheduler's HTTP server takes any free
    port (the usual 8787 may belong to another cluster, which cost a warning). The workers
    are started ignoring SIGINT, SIGTERM and SIGHUP: a Ctrl-C (or a signal to the process
    group) reaches them too, and only this process is to handle it, by closing the cluster,
    which stops them (at last with SIGKILL); a signal while the cluster starts is therefore
    ignored. Their warnings are not shown: a failed stimulus
    is reported once, by this process, not in a warning from every try of its task."""
    environ = {k: v for k, v in dask.config.get("distributed.nanny.pre-spawn-environ").items()
               if k != "MALLOC_TRIM_THRESHOLD_"}
    with dask.config.set({"distributed.worker.profile.enabled": False,
                          "distributed.nanny.pre-spawn-environ": environ}), \
            signal_handlers(signal.SIG_IGN):
        return LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                            dashboard_address=":0", scheduler_kwargs={"dashboard": False},
                            silence_logs=logging.ERROR)


STOP_SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


class Interrupted(Exception):
    """A stop signal, raised in the main thread. Ctrl-C raises it too instead of
    KeyboardInterrupt, on which Dask's gather leaves hundreds of lines of tracebacks of
    its waiting tasks."""


def raise_interrupted(signal_number, _frame):
    raise Interrupted(signal.Signals(signal_number).name)


def set_stop_handlers(handler):
    """Sets the stop signals' handler; returns the previous ones. Only the main thread can set
    them: in another one they stay as they are."""
    if threading.current_thread() is not threading.main_thread():
        return {}
    return {number: signal.signal(number, handler) for number in STOP_SIGNALS}


@contextlib.contextmanager
def signal_handlers(handler):
    """The stop signals handled by handler for the length of the block, then as before."""
    previous = set_stop_handlers(handler)
    try:
        yield
    finally:
        for number, earlier in previous.items():
            signal.signal(number, earlier)


class OneLineParser(argparse.ArgumentParser):
    """Reports a bad argument in one line (no usage block) and exits with status 2."""

    def error(self, message):
        self.exit(2, f"{self.prog}: {message} (see --help)\n")


def parse_arguments(argv):
    """The arguments, checked; a bad one ends the program with one line and status 2."""
    parser = OneLineParser(prog="stimulus_grid.py", description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="folder for the WAVE files and manifest.tsv")
    parser.add_argument("--count", type=int, required=True, help="number of stimuli")
    parser.add_argument("--duration-ms", type=int, default=500,
                        help=f"length of each stimulus (at least {INTERVAL_MS} ms, rounded down "
                        f"to a multiple of {INTERVAL_MS} ms)")
    parser.add_argument("--per-task", type=int, help="stimuli per Dask task (default: about "
                        "two tasks per worker, at least 50 stimuli each)")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--workers", type=int, default=4, help="local worker processes")
    where.add_argument("--scheduler", help="address of a running dask-scheduler")
    args = parser.parse_args(argv)
    for name, value in (("--count", args.count), ("--per-task", args.per_task),
                        ("--workers", args.workers)):
        if value is not None and value < 1:
            parser.error(f"{name} must be 1 or more")
    if args.duration_ms < INTERVAL_MS:
        parser.error(f"--duration-ms must be at least {INTERVAL_MS}")
    out = pathlib.Path(args.out)
    if out.exists() and not out.is_dir():
        parser.error(f"--out {args.out} is a file, not a folder")
    return args


def run_on_cluster(args, out_dir):
    """The run on the scheduler given or on a local cluster, closed before this returns."""
    if args.scheduler:
        try:
            client = Client(args.scheduler)
        except Exception as error:  # distributed raises OSError, ValueError or TypeError
            raise RuntimeError(f"cannot reach the scheduler at {args.scheduler}: {error}") \
                from error
        with client:
            return run(client, out_dir, args.count, args.duration_ms, args.per_task)
    with local_cluster(args.workers) as cluster, Client(cluster) as client:
        return run(client, out_dir, args.count, args.duration_ms, args.per_task)


def one_line(error):
    text = str(error).strip().splitlines()
    return text[0] if text else type(error).__name__


def run_and_clean_up(args, out_dir):
    """The run; None when it made every stimulus, else what went wrong, in one line. Once the
    cluster is closed, what its stopped workers left half written is removed (with the stop
    signals ignored, so that a second Ctrl-C cannot cut that short)."""
    failure = None
    with signal_handlers(raise_interrupted):
        try:
            out_dir.mkdir(parents=True, exist_ok=True)
            run_on_cluster(args, out_dir)
        except Interrupted as stop:
            failure = f"interrupted ({stop}): no manifest written"
        except Exception as error:
            failure = one_line(error)
        finally:
            set_stop_handlers(signal.SIG_IGN)
            if out_dir.is_dir():
                remove_temporaries(out_dir)
    return failure


def main(argv=None):
    args = parse_arguments(argv)
    out_dir = pathlib.Path(args.out).resolve()
    failure = run_and_clean_up(args, out_dir)
    if failure:
        print(f"stimulus_grid.py: {failure}", file=sys.stderr)
        return 1
    print(f"wrote {args.count} stimuli and {out_dir / 'manifest.tsv'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
