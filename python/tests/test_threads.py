"""Long calls release the interpreter lock: another Python thread runs while one is under way,
and two threads synthesizing two tables get each table's own samples (the speed figures are in
bench/). Calls on one table from two threads take turns instead of meeting inside it."""
import pathlib
import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import larkspur
from race_one_table import SCENARIOS

RACE = pathlib.Path(__file__).with_name("race_one_table.py")


def long_table(f1=400):
    table = larkspur.Table.new(columns=4000, interval_ms=10)
    table.set("f1", 0, str(f1))
    return table


def steps_of_another_thread_during(call):
    """How many steps another Python thread makes while call() runs in this one. The switch
    interval is set far beyond the call's length, so the other thread cannot take the lock
    from this one: it steps only while the call has let the lock go."""
    ready, go, stop = threading.Event(), threading.Event(), threading.Event()
    steps = [0]

    def step():
        ready.set()
        go.wait()
        while not stop.is_set():
            steps[0] += 1
            time.sleep(0)  # gives the lock back between steps

    other = threading.Thread(target=step)
    other.start()
    ready.wait()
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000.0)
    try:
        go.set()
        before = steps[0]
        call()
        during = steps[0] - before
    finally:
        sys.setswitchinterval(interval)
        stop.set()
        other.join()
    return during


def long_signal():
    samples, rate = larkspur.synthesize(long_table())
    return samples.astype(np.float64), rate


@pytest.mark.parametrize("name", ["synthesize", "pitch_track"])
def test_another_thread_runs_during_a_long_call(name):
    table = long_table()
    larkspur.synthesize(table)  # the first run of a table also allocates its sample buffer
    signal, rate = long_signal()
    calls = {
        "synthesize": lambda: larkspur.synthesize(table),
        "pitch_track": lambda: larkspur.pitch_track(signal, rate=rate),
    }
    assert steps_of_another_thread_during(calls[name]) > 0


def test_two_threads_synthesizing_get_each_tables_own_samples():
    tables = [long_table(400), long_table(700)]
    alone = [larkspur.synthesize(table)[0] for table in tables]
    assert not np.array_equal(alone[0], alone[1])
    for _ in range(3):
        got = [None, None]

        def synthesize(i):
            got[i] = larkspur.synthesize(tables[i])[0]

        threads = [threading.Thread(target=synthesize, args=(i,)) for i in range(2)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        for i in range(2):
            np.testing.assert_array_equal(got[i], alone[i])


# Each pair of calls in its own process: without turns they crashed the interpreter (a
# synthesis reading cells a regrid had freed, two regrids freeing one table twice) or lost
# writes; a deadlock between the table's lock and the interpreter's would hang until timeout.
@pytest.mark.parametrize("scenario", SCENARIOS)
def test_two_threads_on_one_table_take_turns(scenario):
    done = subprocess.run([sys.executable, RACE, scenario], capture_output=True, text=True,
                          timeout=120)
    assert done.returncode == 0, f"exit {done.returncode}: {done.stderr[-3000:]}"
    assert done.stdout.startswith(scenario)


def test_values_whose_conversion_reads_the_same_table_do_not_wait_for_it():
    table = larkspur.Table.new(columns=8, interval_ms=10)

    class Raised:
        def __array__(self, dtype=None):
            return table["f1"] + 100

    table["f1"] = Raised()
    np.testing.assert_array_equal(table["f1"], np.full(8, 600.0))
