# Makes the TextGrids of the tests with Praat itself: praat --run make_textgrids.praat DIR
# (DIR holds speech.wav, a recording that espeak-ng made of "a bad day").
form Folder
    text folder .
endform
sound = Read from file: folder$ + "/speech.wav"
duration = Get total duration
tg = To TextGrid: "words phones bells", "bells"
Insert boundary: 1, 0.30
Insert boundary: 1, 0.70
Set interval text: 1, 1, ""
Set interval text: 1, 2, "café ""naïve"""
Set interval text: 1, 3, "ʃi"
Insert boundary: 2, 0.50
Set interval text: 2, 1, "a"
Set interval text: 2, 2, "é"
Insert point: 3, 0.25, "click"
Insert point: 3, 0.60, "ß"
Text writing preferences: "UTF-8"
Save as text file: folder$ + "/long_utf8.TextGrid"
Save as short text file: folder$ + "/short_utf8.TextGrid"
Text writing preferences: "UTF-16"
Save as text file: folder$ + "/long_utf16.TextGrid"
Save as short text file: folder$ + "/short_utf16.TextGrid"
Text writing preferences: "try ISO Latin-1, then UTF-16"
Remove tier: 1
Save as text file: folder$ + "/long_latin1.TextGrid"
Text writing preferences: "UTF-8"
# The recording's own TextGrid, found next to it by name: three words in one tier.
selectObject: sound
words = To TextGrid: "words", ""
Insert boundary: 1, 0.25
Insert boundary: 1, 0.55
Set interval text: 1, 1, "a"
Set interval text: 1, 2, "bæd"
Set interval text: 1, 3, "day"
Save as text file: folder$ + "/speech.TextGrid"
# long_utf16le.TextGrid is long_utf16.TextGrid turned little-endian:
#   iconv -f UTF-16 -t UTF-16LE long_utf16.TextGrid | (printf "\xff\xfe"; cat) > long_utf16le.TextGrid
