"""Values forced into their limits, or read from a file outside them, raise a
larkspur.ClampWarning: once per table and parameter, with the value asked, the limit and how to
widen it."""
import warnings

import numpy as np
import pytest

import larkspur
from conftest import EXAMPLES, run_cli


def clamp_warnings(action):
    """The texts of the ClampWarnings that action() raises."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        action()
    return [str(w.message) for w in caught if issubclass(w.category, larkspur.ClampWarning)]


def child_i(path, f2=3200):
    """The vowel example with every f2 at 3200, above f2's factory maximum of 3000, as a file:
    written by larkspur-cli from a configuration that allows it."""
    run_cli("config", "init", path.with_suffix(".cfg"), "--limit", "f2=0:4000")
    table = larkspur.Table.read(EXAMPLES / "vowel_a.kpf", config=path.with_suffix(".cfg"))
    table["f2"] = f2
    table.write(path, all_parameters=True)
    return path


def test_clamp_warning_is_a_user_warning_the_module_exports():
    assert issubclass(larkspur.ClampWarning, UserWarning)


@pytest.mark.parametrize("write", [
    pytest.param(lambda t: t.__setitem__("f2", np.full(t.columns, 3200.0)), id="row"),
    pytest.param(lambda t: t.__setitem__("f2", 3200), id="one value"),
    pytest.param(lambda t: t.set("f2", 4, "3,200"), id="typed"),
    pytest.param(lambda t: t.add("f2", 2000), id="add"),
])
def test_each_way_of_writing_says_the_value_the_limit_and_how_to_widen_it(write):
    table = larkspur.Table.read(EXAMPLES / "vowel_a.kpf")
    told = clamp_warnings(lambda: write(table))
    assert len(told) == 1, told
    assert told[0].startswith("f2: ") and "above its maximum 3000 and was set to 3000" in told[0]
    assert "config=" in told[0] and "--limit f2=MIN:MAX" in told[0]
    assert table["f2"].max() == 3000


def test_once_per_table_and_parameter():
    table = larkspur.Table.read(EXAMPLES / "vowel_a.kpf")
    assert clamp_warnings(lambda: table.__setitem__("f2", 3200)) == [
        "f2: 3200 is above its maximum 3000 and was set to 3000; to allow such values, widen "
        "f2's limits in a configuration file and pass it as config= (larkspur-cli config init "
        "FILE --limit f2=MIN:MAX writes one)"]
    assert clamp_warnings(lambda: table.__setitem__("f2", 3500)) == []
    told = clamp_warnings(lambda: table.__setitem__("f1", 100))
    assert len(told) == 1 and told[0].startswith("f1: 100 is below its minimum 200")
    other = larkspur.Table.read(EXAMPLES / "vowel_a.kpf")
    assert len(clamp_warnings(lambda: other.__setitem__("f2", 3200))) == 1


def test_a_value_within_the_limits_says_nothing():
    table = larkspur.Table.read(EXAMPLES / "vowel_a.kpf")
    assert clamp_warnings(lambda: table.__setitem__("f2", 2999)) == []


def test_a_file_value_outside_the_limits_is_kept_and_said_when_read(tmp_path):
    path = child_i(tmp_path / "child_i.kpf")
    told = []
    table = None

    def read():
        nonlocal table
        table = larkspur.Table.read(path)
    told = clamp_warnings(read)
    assert len(told) == 1, told
    assert told[0].startswith("f2: 3200 in the file is above its maximum 3000 (kept as read")
    assert set(table["f2"]) == {3200}
    # With the limits the file was made with, nothing is said.
    assert clamp_warnings(lambda: larkspur.Table.read(path, config=path.with_suffix(".cfg"))) == []


def test_a_warnings_filter_can_make_it_an_error():
    table = larkspur.Table.read(EXAMPLES / "vowel_a.kpf")
    with warnings.catch_warnings():
        warnings.simplefilter("error", larkspur.ClampWarning)
        with pytest.raises(larkspur.ClampWarning, match="f2: 3200"):
            table["f2"] = 3200
