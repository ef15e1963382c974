"""Tables from Python: reading, writing, rows, geometry and the edit operations, checked
against the files larkspur-cli writes for the same work."""
import numpy as np
import pytest

import larkspur
from conftest import EXAMPLE_TABLES, EXAMPLES, run_cli


@pytest.mark.parametrize("example", EXAMPLE_TABLES, ids=lambda p: p.name)
@pytest.mark.parametrize("form", ["all", "selected"])
def test_write_is_the_file_the_cli_converts_to(tmp_path, example, form):
    table = larkspur.Table.read(example)
    table.write(tmp_path / "py.kpf", all_parameters=(form == "all"))
    run_cli("convert", example, "-o", tmp_path / "cli.kpf", f"--{form}")
    assert (tmp_path / "py.kpf").read_bytes() == (tmp_path / "cli.kpf").read_bytes()
    again = larkspur.Table.read(tmp_path / "py.kpf")
    assert again.columns == table.columns and again.interval_ms == table.interval_ms
    for symbol in table.shown_symbols:
        np.testing.assert_array_equal(again[symbol], table[symbol])


def test_readme_spellings(tmp_path):
    t = larkspur.Table.read(str(EXAMPLES / "vowel_a.kpf"))
    assert (t.columns, t.interval_ms, t.sample_rate) == (50, 10, 11025)
    f1 = t["f1"]
    assert isinstance(f1, np.ndarray) and f1.shape == (50,)
    f1[:] = 0  # a copy: the table is untouched
    assert t["f1"][0] == 730
    t["f1"] = t["f1"] + 100
    samples, rate = larkspur.synthesize(t)
    assert samples.dtype == np.int16 and rate == 11025
    larkspur.write_wave(str(tmp_path / "out.wav"), samples, rate)
    t.write(str(tmp_path / "out.kpf"))
    np.testing.assert_array_equal(larkspur.Table.read(tmp_path / "out.kpf")["f1"], np.full(50, 830.0))
    new = larkspur.Table.new(columns=100, interval_ms=10)
    assert (new.columns, new.interval_ms, new.length_ms) == (100, 10, 1000)


def test_row_written_from_numpy_is_clamped_to_the_limits():
    table = larkspur.Table.read(EXAMPLES / "vowel_a.kpf")
    limits = table.parameter("f1")
    assert (limits["minimum"], limits["maximum"]) == (200, 1300)
    wanted = np.round(np.linspace(0, 2000, table.columns))
    with pytest.warns(larkspur.ClampWarning, match="f1: 0 is below its minimum 200"):
        table["f1"] = wanted
    np.testing.assert_array_equal(table["f1"], np.clip(wanted, 200, 1300))
    with pytest.warns(larkspur.ClampWarning, match="av: 1000 is above its maximum"):
        table["av"] = 1000  # one value for every column
    assert set(table["av"]) == {table.parameter("av")["maximum"]}
    table.undo()
    np.testing.assert_array_equal(table["f1"], np.clip(wanted, 200, 1300))
    table.undo()
    assert set(table["f1"]) == {730}
    table.redo()
    np.testing.assert_array_equal(table["f1"], np.clip(wanted, 200, 1300))


# Arrays as numpy hands them out: views running backwards or with a stride, a column of a
# 2-D array, other number types and plain sequences. Each must be read element by element.
_grid = np.arange(300.0, 300.0 + 12 * 3).reshape(12, 3)
ROW_SOURCES = {
    "reversed view": np.arange(300.0, 312.0)[::-1],
    "strided view": np.arange(500.0, 524.0)[::2],
    "column of a 2-D array": _grid[:, 1],
    "Fortran-ordered column": np.asfortranarray(_grid)[:, 2],
    "int16": np.arange(700, 712, dtype=np.int16),
    "float32 reversed": np.arange(400, 412, dtype=np.float32)[::-1],
    "list": [250 + 10 * i for i in range(12)],
    "tuple of numpy scalars": tuple(np.int64(600 + i) for i in range(12)),
}


@pytest.mark.parametrize("values", ROW_SOURCES.values(), ids=ROW_SOURCES.keys())
def test_any_array_like_is_written_value_by_value(values):
    table = larkspur.Table.new(columns=12, interval_ms=10)
    table["f1"] = values
    np.testing.assert_array_equal(table["f1"], np.asarray(values, dtype=float))


def test_edit_operations_give_the_table_the_cli_edit_writes(tmp_path):
    source = EXAMPLES / "diphthong_ai.kpf"
    table = larkspur.Table.read(source)
    table.set("f1", 3, "1,000")
    table.anchor("f2", 5)
    table.add("f2", 75, 5, 9)
    table.interpolate("f1")
    table.add_time(40, at="begin")
    table.add_time(30, at=2)
    table.hide(["f3"])
    table.show(["f7"])
    table.method = "parallel"
    table.set_defaults("b1")
    table.undo()
    table.undo()
    table.redo()
    table.interval_ms = 5
    table.length_ms = 600
    table.write(tmp_path / "py.kpf")
    run_cli("edit", source, "-o", tmp_path / "cli.kpf", "--set", "f1@3=1,000", "--anchor", "f2@5",
            "--add", "f2@5-9=75", "--interpolate", "f1", "--add-time", "40@begin",
            "--add-time", "30@2", "--hide", "f3", "--show", "f7", "--method", "parallel",
            "--defaults", "b1", "--undo", "--undo", "--redo", "--interval", "5",
            "--length", "600")
    assert (tmp_path / "py.kpf").read_text() == (tmp_path / "cli.kpf").read_text()
    assert table.method == "parallel" and "f3" not in table.shown_symbols


def test_anchors_and_interpolation_between_them():
    table = larkspur.Table.new(columns=11, interval_ms=10)
    table.unanchor_all()
    table.set("f1", 0, "300")
    table.set("f1", 10, "800")
    table.anchor("f1", 0)
    table.anchor("f1", 10)
    assert list(np.flatnonzero(table.anchors("f1"))) == [0, 10]
    table.interpolate("f1")
    np.testing.assert_allclose(table["f1"], np.linspace(300, 800, 11), atol=1)
    table.unanchor("f1")
    assert not table.anchors("f1").any()


def test_f0_row_holds_tenths_of_a_hertz():
    assert larkspur.F0_UNITS_PER_HERTZ == 10
    table = larkspur.Table.new(columns=3, interval_ms=10)
    # The factory f0 is 100 Hz.
    assert list(table["f0"] / larkspur.F0_UNITS_PER_HERTZ) == [100, 100, 100]


VOICE_QUALITY = ("ss", "sq", "fl", "di", "ftp", "btp", "ftz", "btz", "df1", "db1")


def test_voice_quality_rows_are_addressed_by_symbol_after_the_classic_48(tmp_path):
    assert larkspur.VOICE_QUALITY_SYMBOLS == VOICE_QUALITY
    assert len(larkspur.PARAMETER_SYMBOLS) == 58
    assert larkspur.PARAMETER_SYMBOLS[:2] == ("f0", "av")
    assert larkspur.PARAMETER_SYMBOLS[47:] == ("gain",) + VOICE_QUALITY
    table = larkspur.Table.read(EXAMPLES / "vowel_a.kpf")
    assert tuple(table.symbols) == larkspur.PARAMETER_SYMBOLS
    # Hidden at first, at the values that leave the classic voice alone.
    assert not set(VOICE_QUALITY) & set(table.shown_symbols)
    assert set(table["di"]) == {0} and set(table["ftp"]) == {2150}
    record = table.parameter("di")
    assert (record["minimum"], record["maximum"], record["default"], record["shown"]) == (
        0, 100, 0, False)
    table.show(["di", "fl"])
    table["di"] = np.linspace(0, 40, table.columns).round()
    table["fl"] = 25
    with pytest.warns(larkspur.ClampWarning, match="ss: 7 is above its maximum 2"):
        table["ss"] = 7
    assert set(table["ss"]) == {2}
    table.write(tmp_path / "rough.kpf")
    again = larkspur.Table.read(tmp_path / "rough.kpf")
    np.testing.assert_array_equal(again["di"], np.linspace(0, 40, table.columns).round())
    assert set(again["fl"]) == {25} and set(again["ss"]) == {2}
    assert {"di", "fl"} <= set(again.shown_symbols)
    # The batch tool's edit gives the same file.
    run_cli("edit", EXAMPLES / "vowel_a.kpf", "-o", tmp_path / "cli.kpf", "--show", "di,fl",
            "--set", "fl@0=25", "--set", "ss@0=2")
    cli = larkspur.Table.read(tmp_path / "cli.kpf")
    assert cli["fl"][0] == 25 and cli["ss"][0] == 2
    with pytest.raises(larkspur.Error):
        table["dj"]
