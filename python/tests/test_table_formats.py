"""Tables in other programs' formats: Table.read and write choose the format by the file's
content or name, and what has no counterpart is a larkspur.FormatWarning."""
import warnings

import pytest

import larkspur
from conftest import EXAMPLES


def format_warnings(action):
    """What action() returns, and the texts of the FormatWarnings it raises."""
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        result = action()
    texts = [str(w.message) for w in caught if issubclass(w.category, larkspur.FormatWarning)]
    return result, texts


def test_a_klp_reads_with_its_symbols_converted_and_its_leftovers_warned(tmp_path):
    klp = tmp_path / "stimulus.klp"
    klp.write_text("sr\t11025\nnf\t5\ndu\t30\nui\t10\nrs\t2\n\n__varied_params__\n"
                   "msec\tf0\tAV\n0\t100\t0\n10\t110\t50\n20\t120\t60\n")
    table, texts = format_warnings(lambda: larkspur.Table.read(klp))
    assert table.columns == 3 and table.interval_ms == 10
    assert list(table["f0"]) == [1000, 1100, 1200]
    assert list(table["av"]) == [0, 50, 60]
    assert texts == [f"{klp}: rs = 2 has no counterpart in this program; left out"]


def test_write_follows_the_extension_and_reads_back(tmp_path):
    table = larkspur.Table.read(EXAMPLES / "vowel_a.kpf")
    _, texts = format_warnings(lambda: table.write(tmp_path / "vowel.klp"))
    assert texts == [f"{tmp_path / 'vowel.klp'}: a Klatt parameter file does not keep the "
                     "table's anchors"]
    assert (tmp_path / "vowel.klp").read_text().startswith("sr\t11025\nnf\t5\ndu\t500\n")
    again, texts = format_warnings(lambda: larkspur.Table.read(tmp_path / "vowel.klp"))
    assert texts == []
    for symbol in ("f0", "av", "f1", "f2", "f3", "b1", "oq", "gain"):
        assert list(again[symbol]) == list(table[symbol]), symbol


def test_a_broken_klp_is_an_error_saying_where(tmp_path):
    klp = tmp_path / "broken.klp"
    klp.write_text("du\t20\nui\t10\nav\tloud\n")
    with pytest.raises(larkspur.Error, match='line 3: the value "loud" of av is not a number'):
        larkspur.Table.read(klp)


VOICE_ROWS = ["ss", "sq", "fl", "di", "ftp", "btp", "ftz", "btz", "df1", "db1", "oq", "tl", "atu",
              "ah", "f0", "av"]


@pytest.mark.parametrize("voice", ["modal", "breathy", "creaky", "pressed"])
@pytest.mark.parametrize("suffix", [".klp", ".KlattGrid"])
def test_the_voice_examples_come_back_whole_through_both_formats(tmp_path, voice, suffix):
    table = larkspur.Table.read(EXAMPLES / f"voice_{voice}.kpf")
    path = tmp_path / f"{voice}{suffix}"
    format_warnings(lambda: table.write(path))
    again, _ = format_warnings(lambda: larkspur.Table.read(path))
    assert again.columns == table.columns
    for symbol in VOICE_ROWS:
        assert list(again[symbol]) == list(table[symbol]), symbol
