# Praat's own KlattGrid of a recording ("To KlattGrid (simple)"), saved as a text file.
form f
  sentence in
  sentence out
endform
s = Read from file: in$
kg = To KlattGrid (simple): 0.005, 5, 5500, 0.025, 50, 60, 600, 100, "yes"
Save as text file: out$
