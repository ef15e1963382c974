#!/usr/bin/env python3
"""Speed of the larkspur module: synthesize from Python against the core's own in-process
synthesis of the same table (and against a whole larkspur-cli synth process), threads against
one thread, and the Dask stimulus grid with 1, 2, 4 and 8 local workers against one worker,
against a bare loop and against as many plain processes doing the same batches.

    PYTHONPATH=build-rel/python /usr/bin/python3 bench/python/bench_python.py \
        --cli build-rel/cli/larkspur-cli --core-bench build-rel/bench/bench_table_file_synthesis
"""
import argparse
import contextlib
import functools
import json
import multiprocessing
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import larkspur

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "examples" / "python"))
import stimulus_grid  # noqa: E402


def best(work, repeat):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times)


def minute_table(f1=500):
    table = larkspur.Table.new(columns=6000, interval_ms=10)
    table["f1"] = f1
    table["av"] = 60
    return table


def core_benchmark(core_bench, path, name):
    """The runs of one benchmark of bench_table_file_synthesis on the table at path."""
    done = subprocess.run([core_bench, "--benchmark_format=json", "--benchmark_repetitions=5",
                           "--benchmark_report_aggregates_only=true",
                           f"--benchmark_filter=^{name}(/|$)"],
                          env={**os.environ, "LARKSPUR_BENCH_TABLE": str(path)},
                          check=True, capture_output=True, text=True)
    return [r for r in json.loads(done.stdout)["benchmarks"] if r.get("aggregate_name") == "median"]


def core_in_process(core_bench, path):
    """The core's own time for the table at path (milliseconds)."""
    return core_benchmark(core_bench, path, "BM_SynthesizeTableFile")[0]["real_time"]


def core_thread_scaling(core_bench, path):
    """Throughput of 8 C++ threads against one, each with a document of its own: how far
    this machine lets independent syntheses scale, with no Python in between."""
    runs = core_benchmark(core_bench, path, "BM_SynthesizeTableFileOnEveryThread")
    rate = {r["threads"]: r["items_per_second"] for r in runs}
    return rate[8] / rate[1]


def synthesis_against_core(cli, core_bench, folder, repeat):
    table = minute_table()
    path = folder / "minute.kpf"
    table.write(path)
    python = best(lambda: larkspur.synthesize(table), repeat) * 1000
    # The CLI's time includes starting the process, reading the table and writing the file.
    cli_time = best(lambda: subprocess.run([cli, "synth", path, "-o", folder / "m.wav", "-j", "1"],
                                           check=True, capture_output=True), repeat) * 1000
    line = f"synthesize 60 s table: python {python:.1f} ms"
    if core_bench:
        core = core_in_process(core_bench, path)
        line += f", core in-process {core:.1f} ms (python/core {python / core:.2f})"
    print(f"{line}, whole larkspur-cli synth process {cli_time:.1f} ms")
    if core_bench:
        print(f"core alone, 8 threads against 1: throughput x{core_thread_scaling(core_bench, path):.2f}")


def threads_against_one(count, repeat, runs_per_thread=4):
    """count tables synthesized runs_per_thread times each, in one thread and then in count
    threads at once (a few runs each, so that starting the threads does not count)."""
    tables = [minute_table(300 + 50 * i) for i in range(count)]
    for table in tables:
        larkspur.synthesize(table)

    def runs(table):
        for _ in range(runs_per_thread):
            larkspur.synthesize(table)

    one = best(lambda: [runs(t) for t in tables], repeat)

    def together():
        threads = [threading.Thread(target=runs, args=(t,)) for t in tables]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()

    many = best(together, repeat)
    print(f"{count} tables of 60 s, {runs_per_thread} runs each: one thread {one:.2f} s, "
          f"{count} threads {many:.2f} s (throughput x{one / many:.2f})")


def warm_up(client):
    """Imports the module on every worker, so that the timed runs measure the work alone."""
    client.run(lambda: __import__("larkspur") and None)


def plain_batch(arguments):
    return stimulus_grid.make_batch(*arguments)


def plain_run(pool, folder, count, workers):
    """The Dask example's batches on a pool of plain processes, handed out as they free up: what
    this machine gives for the same work with no scheduler in between."""
    size = stimulus_grid.batch_size(count, workers)
    batches = [(str(folder), count, first, min(count, first + size), 500)
               for first in range(0, count, size)]
    stimulus_grid.write_manifest(folder, list(pool.imap(plain_batch, batches)))


def timed_rounds(runs, repeat):
    """Each run timed repeat times, the runs taking turns, so that a slow spell of the machine
    falls on all of them alike. Returns the times of each run."""
    times = {name: [] for name in runs}
    for _ in range(repeat):
        for name, run in runs.items():
            start = time.perf_counter()
            run()
            times[name].append(time.perf_counter() - start)
    return times


def dask_scaling(count, workers_list, folder, repeat):
    """The Dask example with each number of local workers, and the same batches on as many plain
    processes, all set up at once and timed in turns; efficiencies are of the median times."""
    from dask.distributed import Client

    start = time.perf_counter()
    for i, (f1, f2) in enumerate(stimulus_grid.grid(count)):
        stimulus_grid.make_stimulus(folder, i, f1, f2)
    bare = time.perf_counter() - start
    print(f"bare loop: {count} stimuli of 500 ms in {bare:.2f} s "
          f"({bare / count * 1000:.2f} ms each)")
    with contextlib.ExitStack() as stack:
        runs = {}
        for workers in workers_list:
            cluster = stack.enter_context(stimulus_grid.local_cluster(workers))
            client = stack.enter_context(Client(cluster, set_as_default=False))
            pool = stack.enter_context(multiprocessing.get_context("spawn").Pool(workers))
            warm_up(client)
            pool.map(plain_batch, [(str(folder), 1, 0, 1, 500)] * workers)
            runs[("dask", workers)] = functools.partial(stimulus_grid.run, client, folder, count,
                                                        500)
            runs[("plain", workers)] = functools.partial(plain_run, pool, folder, count, workers)
        for run in runs.values():
            run()
        times = timed_rounds(runs, repeat)
    median = {name: statistics.median(t) for name, t in times.items()}
    first = workers_list[0]
    for workers in workers_list:
        dask, plain = median[("dask", workers)], median[("plain", workers)]
        print(f"dask {workers} workers ({stimulus_grid.batch_size(count, workers)} stimuli per "
              f"task): {dask:.3f} s (best {min(times[('dask', workers)]):.3f} s), scaling "
              f"efficiency {median[('dask', first)] * first / (dask * workers) * 100:.0f} %; "
              f"plain processes {plain:.3f} s, efficiency "
              f"{median[('plain', first)] * first / (plain * workers) * 100:.0f} %; against the "
              f"bare loop {bare / (dask * workers) * 100:.0f} %, overhead "
              f"{(dask * workers - bare) / count * 1000:.2f} ms per stimulus")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", default="larkspur-cli")
    parser.add_argument("--core-bench", help="bench_table_file_synthesis of the same build")
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--threads", type=int, default=8)
    parser.add_argument("--count", type=int, default=2000)
    parser.add_argument("--workers", default="1,2,4,8")
    parser.add_argument("--folder", help="where the stimuli are written (default: the system's "
                        "temporary folder). Every WAVE file is flushed to the disk before it "
                        "replaces its name, so on a disk the flushes can bound the scaling; a "
                        "tmpfs folder such as /dev/shm measures the computation alone")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(dir=args.folder) as folder:
        folder = pathlib.Path(folder)
        synthesis_against_core(args.cli, args.core_bench, folder, args.repeat)
        threads_against_one(args.threads, max(1, args.repeat // 2))
        dask_scaling(args.count, [int(w) for w in args.workers.split(",")], folder, args.repeat)


if __name__ == "__main__":
    main()
