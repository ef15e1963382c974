"""Every failure raises larkspur.Error with the message larkspur-cli reports for it."""
import numpy as np
import pytest

import larkspur
from conftest import EXAMPLES, run_cli


def cli_message(*args):
    done = run_cli(*args, check=False)
    assert done.returncode == 1
    return done.stderr.strip()


@pytest.mark.parametrize("content", [None, b"garbage\nnot a table\n", b"500\t11025\t10\t\n1\t19\n" * 3],
                         ids=["missing", "short", "malformed"])
def test_unreadable_tables_raise_the_cli_message(tmp_path, content):
    path = tmp_path / "bad.kpf"
    if content is not None:
        path.write_bytes(content)
    expected = cli_message("synth", path, "-o", tmp_path / "bad.wav")
    with pytest.raises(larkspur.Error) as raised:
        larkspur.Table.read(path)
    assert str(raised.value) == expected
    assert isinstance(raised.value, RuntimeError)


def test_bad_configuration_raises_the_cli_message(tmp_path):
    config = tmp_path / "short.cfg"
    config.write_bytes(b"too short")
    expected = cli_message("synth", "--new", "-o", tmp_path / "x.wav", "--config", config)
    with pytest.raises(larkspur.Error) as raised:
        larkspur.Table.new(config=config)
    assert str(raised.value) == expected


def test_bad_symbols_columns_and_values():
    table = larkspur.Table.read(EXAMPLES / "vowel_a.kpf")
    for call in (lambda: table["F1"], lambda: table.__setitem__("nope", 1),
                 lambda: table.parameter("x"), lambda: table.hide(["f1", "zz"])):
        with pytest.raises(larkspur.Error, match="unknown parameter"):
            call()
    for call in (lambda: table.set("f1", 50, "300"), lambda: table.anchor("f1", -1),
                 lambda: table.interpolate("f1", 0, 50), lambda: table.remove_column(99),
                 lambda: table.add_time(10, at=50)):
        with pytest.raises(larkspur.Error, match=r"column -?\d+ is outside the table \(50 columns\)"):
            call()
    with pytest.raises(larkspur.Error, match="needs 50 values"):
        table["f1"] = np.zeros(49)
    with pytest.raises(larkspur.Error, match="cascade-parallel or parallel"):
        table.method = "serial"
    with pytest.raises(larkspur.Error, match="nothing to redo"):
        table.redo()
    assert list(table["f1"][:1]) == [730]


def test_refused_geometry_raises_the_dialog_message():
    table = larkspur.Table.new()
    with pytest.raises(larkspur.Error) as raised:
        table.interval_ms = 0
    assert str(raised.value)
    assert table.interval_ms == 10


def test_unsynthesizable_and_unwritable(tmp_path):
    table = larkspur.Table.read(EXAMPLES / "vowel_a.kpf")
    with pytest.raises(larkspur.Error, match="cannot write"):
        table.write(tmp_path / "no" / "such" / "t.kpf")
    with pytest.raises(larkspur.Error, match="is not a WAVE recording"):
        larkspur.trace(EXAMPLES / "vowel_a.kpf")
    with pytest.raises(larkspur.Error, match="is not a WAVE recording"):
        larkspur.read_wave(EXAMPLES / "vowel_a.kpf")


def small_table():
    return larkspur.Table.new(columns=5, interval_ms=10)


# Each bad argument raises larkspur.Error naming the argument, and leaves the table as it was.
BAD_ARGUMENTS = {
    "NaN for a row": (lambda t: t.__setitem__("f1", np.nan), r"values for f1 .*NaN or None"),
    "None for a row": (lambda t: t.__setitem__("f1", None), r"values for f1 .*NaN or None"),
    "None in a list": (lambda t: t.__setitem__("f1", [300, None, 400, 500, 600]),
                       r"values for f1 .*NaN or None \(at 1\)"),
    "text for a row": (lambda t: t.__setitem__("f1", "low"), r"values for f1 must be a number"),
    "2-D row": (lambda t: t.__setitem__("f1", np.zeros((5, 1))), r"values for f1 .*one-dim"),
    "add_time(0)": (lambda t: t.add_time(0), r"^ms must be at least the interval \(10 ms\)"),
    "add_time(-5)": (lambda t: t.add_time(-5), r"^ms must be at least the interval"),
    "add_time(9)": (lambda t: t.add_time(9), r"^ms must be at least the interval"),
    "at=1.5": (lambda t: t.add_time(10, at=1.5), r"^at is \"begin\", \"end\" or a column, not 1.5"),
    "at=None": (lambda t: t.add_time(10, at=None), r"^at is .* not None"),
    "at=True": (lambda t: t.add_time(10, at=True), r"^at is .* not True"),
    "at=2**40": (lambda t: t.add_time(10, at=2**40),
                 r"column 1099511627776 is outside the table \(5 columns\)"),
    "at=-1": (lambda t: t.add_time(10, at=np.int64(-1)), r"column -1 is outside the table"),
    "write('')": (lambda t: t.write(""), r"^path is empty"),
    "spectrum before the start": (lambda t: larkspur.spectrum(np.zeros(2000, np.int16), rate=8000,
                                                              table=t, time_ms=-5),
                                  r"^time_ms must be 0 or more, not -5$"),
    "spectrum at NaN": (lambda t: larkspur.spectrum(np.zeros(2000, np.int16), rate=8000,
                                                    time_ms=float("nan")),
                        r"^time_ms must be 0 or more, not nan$"),
    "spectrum past the end": (lambda t: larkspur.spectrum(np.zeros(2000, np.int16), rate=8000,
                                                          time_ms=300),
                              r"time_ms 300 is past the end of the signal \(250 ms\)"),
}


@pytest.mark.parametrize("call, message", BAD_ARGUMENTS.values(), ids=BAD_ARGUMENTS.keys())
def test_bad_arguments_name_themselves_and_change_nothing(call, message):
    table = small_table()
    table["f1"] = [300, 400, 500, 600, 700]
    before = {s: table[s] for s in table.symbols}
    with pytest.raises(larkspur.Error, match=message):
        call(table)
    assert table.columns == 5 and table.length_ms == 50
    for symbol, row in before.items():
        np.testing.assert_array_equal(table[symbol], row)


@pytest.mark.parametrize("call", [
    lambda: larkspur.Table.read(""), lambda: larkspur.read_wave(""),
    lambda: larkspur.write_wave("", np.zeros(10, np.int16), 8000),
    lambda: larkspur.pitch_track(""), lambda: larkspur.trace(""),
    lambda: larkspur.Table.new(config=""),
], ids=["read", "read_wave", "write_wave", "pitch_track", "trace", "config"])
def test_empty_paths_are_named(call):
    with pytest.raises(larkspur.Error, match=r"^(path|signal|recording|config) is empty"):
        call()


def test_a_table_longer_than_the_largest_length_is_refused():
    # 2**20 columns of 2**12 ms is 2**32 ms: its product must not wrap to a table of 0 columns.
    with pytest.raises(larkspur.Error, match=r"columns x interval_ms must stay below 2147483647"):
        larkspur.Table.new(columns=2**20, interval_ms=2**12)
