"""Long calls release the interpreter lock: two threads do two syntheses in about the time
of one (measured loosely; the speed figures themselves are in bench/)."""
import threading
import time

import larkspur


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
