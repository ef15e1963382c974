# The time of a recording's greatest intensity, in seconds.
form Loudest
    sentence file
endform
Read from file: file$
To Intensity: 100, 0, "yes"
t = Get time of maximum: 0, 0, "Parabolic"
writeInfoLine: t
