"""synthesize_many: several tables side by side in the engine's lanes, each sample for sample
what synthesize gives it alone."""
import sys
import threading
import time

import numpy as np
import pytest

import larkspur
from conftest import EXAMPLE_TABLES


def varied_tables():
    """Both rates and models, tables of different lengths and pitch with unvoiced stretches."""
    tables = []
    for k in range(9):
        table = larkspur.Table.new(columns=20 + 7 * k, interval_ms=10)
        f0 = 1000 + 40 * k + 15 * np.arange(table.columns)
        f0[::5] = 0
        table["f0"] = f0
        table["f1"] = 350 + 30 * k
        table["av"] = 60
        table["ah"] = 20 + 3 * k
        if k % 3 == 1:
            table.show(["f8"])  # a high-band row: 22050 Hz with eight cascade formants
        if k % 4 == 2:
            table.method = "parallel"
            table["a1f"] = 60
            table["a2f"] = 50
        tables.append(table)
    return tables


@pytest.mark.parametrize("exact_pitch", [None, False, True])
def test_every_table_is_what_synthesize_gives_it_alone(exact_pitch):
    tables = [larkspur.Table.read(path) for path in EXAMPLE_TABLES] + varied_tables()
    many = larkspur.synthesize_many(tables, exact_pitch=exact_pitch)
    assert len(many) == len(tables)
    assert {rate for _, rate in many} == {11025, 22050}
    for index, (table, (samples, rate)) in enumerate(zip(tables, many)):
        alone, alone_rate = larkspur.synthesize(table, exact_pitch=exact_pitch)
        assert rate == alone_rate
        assert samples.dtype == np.int16 and samples.any(), f"table {index}"
        assert samples.tobytes() == alone.tobytes(), f"table {index}"


def test_a_table_given_twice_and_an_empty_list():
    table = larkspur.Table.read(EXAMPLE_TABLES[0])
    (first, _), (second, _) = larkspur.synthesize_many([table, table])
    assert first.tobytes() == second.tobytes() == larkspur.synthesize(table)[0].tobytes()
    assert larkspur.synthesize_many([]) == []
    with pytest.raises((larkspur.Error, TypeError)):
        larkspur.synthesize_many([table, None])


def test_other_threads_run_while_it_synthesizes():
    """A thread looping in Python keeps running while synthesize_many works: the longest pause
    between two of its turns stays well below the call's time. Holding the interpreter lock
    for the synthesis would pause it for nearly all of the call (it could run only while the
    results are copied out)."""
    tables = [larkspur.Table.new(columns=20000, interval_ms=10) for _ in range(8)]
    longest = [0.0]
    stop = threading.Event()
    started = threading.Event()

    def looping():
        last = time.perf_counter()
        started.set()
        while not stop.is_set():
            now = time.perf_counter()
            longest[0] = max(longest[0], now - last)
            last = now

    interval = sys.getswitchinterval()
    sys.setswitchinterval(1e-4)
    thread = threading.Thread(target=looping)
    thread.start()
    started.wait()
    try:
        longest[0] = 0.0
        start = time.perf_counter()
        larkspur.synthesize_many(tables)
        took = time.perf_counter() - start
    finally:
        stop.set()
        thread.join()
        sys.setswitchinterval(interval)
    assert longest[0] < 0.5 * took, (longest[0], took)
