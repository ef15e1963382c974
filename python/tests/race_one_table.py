"""Two threads working on one Table at once, as `python3 race_one_table.py SCENARIO`: each
thread repeats its call for a short while; the process ends 0 and prints the table's final
geometry when the calls took turns, and dies (or the table comes out inconsistent) when they
did not."""
import sys
import threading
import time

import larkspur

SECONDS = 1.0
first_sound = []  # the samples of the first synthesis


def synthesize(table):
    # The table's rows are the same in every column, so regridding it does not change its
    # sound: every synthesis must give the samples of the first one.
    samples, _ = larkspur.synthesize(table)
    if not first_sound:
        first_sound.append(samples.tobytes())
    if samples.tobytes() != first_sound[0]:
        raise AssertionError("a synthesis gave other samples while the table was regridded")


def regrid(table):
    table.interval_ms = 5 if table.interval_ms == 10 else 10


def write_row(table):
    # A row written whole stays whole: a write that lands during a regrid would leave some
    # columns with the old value.
    value = 300 if table["f1"][0] != 300 else 900
    table["f1"] = value
    if set(table["f1"]) != {value}:
        raise AssertionError(f"f1 was written as {value} but holds {sorted(set(table['f1']))}")


def add_time(table):
    table.add_time(10)


def set_length(table):
    table.length_ms = 20000 if table.length_ms < 20000 else 15000


def interpolate(table):
    table.interpolate("f1")


def grow(table):
    table.add_time(50, at=0)


SCENARIOS = {
    "synthesize-regrid": (synthesize, regrid),
    "write-regrid": (write_row, regrid),
    "add_time-add_time": (add_time, add_time),
    "add_time-length": (add_time, set_length),
    "interpolate-grow": (interpolate, grow),
}


def repeat(call, table, counts, slot, errors):
    end = time.monotonic() + SECONDS
    try:
        while time.monotonic() < end:
            call(table)
            counts[slot] += 1
    except Exception as error:  # reported by the main thread
        errors.append(error)


def main(name):
    table = larkspur.Table.new(columns=1500, interval_ms=10)
    table.anchor("f1", 0)
    table.anchor("f1", 1499)
    start = table.columns
    counts, errors = [0, 0], []
    threads = [threading.Thread(target=repeat, args=(call, table, counts, slot, errors))
               for slot, call in enumerate(SCENARIOS[name])]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if errors:
        raise errors[0]
    if name == "add_time-add_time" and table.columns != start + sum(counts):
        raise AssertionError(f"{sum(counts)} columns added to {start}, {table.columns} now")
    if table.length_ms != table.columns * table.interval_ms:
        raise AssertionError(f"{table.columns} columns of {table.interval_ms} ms, "
                             f"length {table.length_ms} ms")
    print(name, counts, table.columns, table.interval_ms, table.length_ms)


if __name__ == "__main__":
    main(sys.argv[1])
