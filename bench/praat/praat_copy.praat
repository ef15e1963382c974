# Praat's own copy synthesis of a sound, as a user runs it: "To KlattGrid (simple)" with its
# standard arguments, then "To Sound", saved as a WAVE file.
form Praat copy
    sentence Sound_file in.wav
    sentence Output_file out.wav
endform
sound = Read from file: sound_file$
klatt = To KlattGrid (simple): 0.005, 5, 5500, 0.025, 50, 60, 600, 100, "yes"
copy = To Sound
Save as WAV file: output_file$
