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
