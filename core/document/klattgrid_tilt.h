#pragma once
// Praat's spectral tilt (how many dB a KlattGrid's voicing is turned down at 3000 Hz) and this
// program's tl (the tilt filter's decay in steps of 0.033: y = (1 - d) x + d y[n-1]) at a
// synthesis rate. Praat's tilt, measured from its phonation, is a one-pole low-pass of unit
// gain at 0 Hz whose loss at 3000 Hz is the tier's value; tl is read so that the engine's
// one-pole loses the same at 3000 Hz.

namespace larkspur {

// The whole tl whose tilt filter comes nearest to being `decibels` down at 3000 Hz at `rate`;
// 0 for no tilt.
double TlFromTiltDecibels(double decibels, double rate);

// The loss in dB at 3000 Hz of the tilt filter of tl at `rate` (tl from 0 to below 1 / 0.033).
double TiltDecibelsFromTl(double tl, double rate);

}  // namespace larkspur
