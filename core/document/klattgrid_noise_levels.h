#pragma once
// Praat's aspiration and breathiness amplitudes (dB SPL) and this program's ah and atu, for a
// table at a synthesis rate.
//
// Aspiration: Praat's noise, measured from its phonation, is white noise of standard deviation
// A (A = 2e-5 Pa 10^(dB/20)) through a one-pole low-pass of pole 0.557 at 44100 Hz, and does not
// follow the voicing. Praat's dB lie kGridAspirationOffset above ah: then a flow model's
// aspiration (the white random value, spread evenly over +-8191, times 0.05 lin(ah)) has the same
// power per hertz from 0.5 to 2 kHz against a model pulse's peak excitation, within 0.5 dB (the
// 30 dB of the other amplitudes left it 25 dB weaker than Praat's against the voicing).
//
// Breathiness: Praat's noise, measured from its phonation, is white noise spread evenly over
// +-A (A = 2e-5 Pa 10^(dB/20)) at its 44100 Hz synthesis rate, scaled by the flow over its peak;
// it does not follow the voicing amplitude. Here the noise's peak is 8191 * 0.1 lin(atu) times
// the voicing gain, against a model pulse's peak excitation of kModelClosingExcitation times the
// same gain. atu is read so that the noise's peak over the voicing's peak is Praat's breathiness
// over its voicing amplitude in dB, less what makes the same noise power per hertz at the
// table's rate as Praat's at 44100 Hz (a quarter of its power lies below 5512 Hz).

namespace larkspur {

inline constexpr double kGridAspirationOffset = 5;

// The atu of Praat's breathiness at the column's av (this program's, 30 dB below Praat's
// voicing), within 0..87; a breathiness far below the voicing is 0.
double AtuFromBreathiness(double breathinessDb, double av, double rate);

// True when Praat's breathiness lies too far above the voicing for atu, which is then 87.
bool BreathinessBeyondAtu(double breathinessDb, double av, double rate);

// Praat's breathiness of the row's atu at the column's av.
double BreathinessFromAtu(double atu, double av, double rate);

}  // namespace larkspur
