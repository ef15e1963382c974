"""Long calls release the interpreter lock: two threads do two syntheses in about the time
of one (measured loosely; the speed figures themselves are in bench/). Calls on one table
from two threads take turns instead of meeting inside it."""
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


def long_table():
    table = larkspur.Table.new(columns=4000, interval_ms=10)
    table.set("f1", 0, "400")
    return table


def elapsed(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def test_two_threads_synthesize_faster_than_one_after_the_other():
    tables = [long_table(), long_table()]
    for table in tables:  # the first run of a table also allocates its sample buffer
        larkspur.synthesize(table)

    def parallel():
        threads = [threading.Thread(target=larkspur.synthesize, args=(t,)) for t in tables]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()

    # Other work on the machine can slow either side of one round: take the best of a few.
    rounds = []
    for _ in range(5):
        sequential = elapsed(lambda: [larkspur.synthesize(t) for t in tables])
        together = elapsed(parallel)
        rounds.append((together, sequential))
        if together < 0.8 * sequential:
            return
    raise AssertionError(f"two threads took as long as one after the other: {rounds}")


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
