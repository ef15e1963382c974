# Writes Praat's KlattGrid of an /a/ as a text file.
form Vowel
    sentence out
endform
Create KlattGrid from vowel: "a", 0.3, 125, 800, 80, 1200, 80, 2300, 100, 2800, 0.1, 1000
Save as text file: out$
