# Reads a KlattGrid file and synthesizes its phonation's glottal flow (no tilt, aspiration or
# breathiness) three times: with the powers of its power tiers, and with Praat's fixed flows
# t^2-t^3 and t^3-t^4. Prints the largest difference of the first from each of the others and
# the first's peak, on one line.
form Flow powers
    sentence file
endform
grid = Read from file: file$
tiers = To Sound (phonation): 44100, "yes", 1, 1, 1, 0, "Powers in tiers", "no", "no", "no"
selectObject: grid
klglott = To Sound (phonation): 44100, "yes", 1, 1, 1, 0, "t^2-t^3", "no", "no", "no"
selectObject: grid
praats = To Sound (phonation): 44100, "yes", 1, 1, 1, 0, "t^3-t^4", "no", "no", "no"
selectObject: tiers
peak = Get absolute extremum: 0, 0, "None"
fromKlglott = Copy: "fromKlglott"
Formula: "abs(self - object[klglott])"
klglottDifference = Get maximum: 0, 0, "None"
selectObject: tiers
fromPraats = Copy: "fromPraats"
Formula: "abs(self - object[praats])"
praatsDifference = Get maximum: 0, 0, "None"
writeInfoLine: klglottDifference, " ", praatsDifference, " ", peak
