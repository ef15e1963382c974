"""Praat TextGrids from Python: the tiers of Praat's own files, label for label."""
import os
import pathlib

import pytest

import larkspur

DATA = pathlib.Path(os.environ.get("LARKSPUR_TEST_DATA",
                                   pathlib.Path(__file__).parents[2] / "tests" / "data"))
TEXTGRIDS = DATA / "textgrid"

EXPECTED = [
    {"name": "words", "kind": "interval", "start": 0.0, "end": 0.9,
     "labels": [(0.0, 0.3, ""), (0.3, 0.7, 'café "naïve"'), (0.7, 0.9, "ʃi")]},
    {"name": "phones", "kind": "interval", "start": 0.0, "end": 0.9,
     "labels": [(0.0, 0.5, "a"), (0.5, 0.9, "é")]},
    {"name": "bells", "kind": "point", "start": 0.0, "end": 0.9,
     "labels": [(0.25, "click"), (0.6, "ß")]},
]


@pytest.mark.parametrize("name", ["long_utf8.TextGrid", "short_utf8.TextGrid",
                                  "long_utf16.TextGrid", "short_utf16.TextGrid",
                                  "long_utf16le.TextGrid"])
def test_praats_textgrids_read_label_for_label(name):
    assert larkspur.read_textgrid(TEXTGRIDS / name) == EXPECTED


def test_a_path_given_as_text_reads_the_same():
    assert larkspur.read_textgrid(str(TEXTGRIDS / "long_latin1.TextGrid")) == EXPECTED[1:]


def test_a_malformed_textgrid_raises_the_reason(tmp_path):
    path = tmp_path / "bad.TextGrid"
    path.write_text('File type = "ooTextFile"\nObject class = "TextGrid"\n\n0\n1\n<exists>\n1\n'
                    '"PointTier"\n"p"\n0\n1\n0\n')
    with pytest.raises(larkspur.Error, match='line 8: tier 1 is of the class "PointTier"'):
        larkspur.read_textgrid(path)
    with pytest.raises(larkspur.Error, match="missing.TextGrid"):
        larkspur.read_textgrid(tmp_path / "missing.TextGrid")
