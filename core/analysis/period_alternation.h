#pragma once
// The alternation of a voice's glottal periods: how much every other period is longer and its
// closing pulse weaker than the one between, as in a diplophonic or creaky voice. The periods
// are found in the prediction residual of the stretch (where the formants' ringing is gone) as
// the strongest excitation of each period (of the polarity of the strongest one around the
// centre), stepping from period to period at the known pitch.
//
// Threads: pure over the samples given. Throws: std::bad_alloc at most.

#include <span>

namespace larkspur {

// The periods measured around the centre, and the least number of them that tells an
// alternation from a voice's ordinary irregularity.
inline constexpr int kAlternationPeriods = 8;
inline constexpr int kLeastAlternationPeriods = 4;
// The order of the predictor whose residual holds the excitations.
inline constexpr int kResidualOrder = 10;

struct PeriodAlternation {
    int periods = 0;         // whole periods measured (even)
    double lengthShare = 0;  // |sum (-1)^i P_i| / sum P_i over the periods P_i
    // |sum (-1)^i a_i| / sum a_i over the pulses ending them (period by period, a_i is the
    // residual's peak; by pairs, the root of its energy over kPulseShapePeriods either side)
    double amplitudeShare = 0;
    bool longEndsWeak = false;  // the longer periods end in the weaker pulses
    // Measured by pairs only: how alike the weak pulses are to the strong ones (the mean
    // normalised correlation of the residual around them; 1 for the same pulse weakened).
    double weakLikeStrong = 1;
};

// The alternation of the periods of `periodSamples` samples (fractional) around sample
// `centre` of the signal; periods = 0 when fewer than kLeastAlternationPeriods are found or
// the period is shorter than 2 samples.
PeriodAlternation MeasurePeriodAlternation(std::span<const double> signal, double centre,
                                           double periodSamples);

// The span (a share of the period either side) over which a weak pulse's shape is compared
// with the strong one's, and the least likeness of a delayed closure: di's weak pulse is the
// strong one weakened (engine-made diplophonic vowels measure 0.58 in the median), while the
// second excitation that espeak-ng's modal voices show in every period measures 0.26 ... 0.33 in
// the median and below 0.5 in nine columns of ten.
inline constexpr double kPulseShapePeriods = 0.15;
inline constexpr double kLeastPulseLikeness = 0.5;

// Where a pair's weaker pulse is sought between its two strong ones (shares of the gap): di
// delays it from the middle by up to half a period, to three quarters of the gap.
inline constexpr double kWeakPulseFrom = 0.35;
inline constexpr double kWeakPulseTo = 0.85;

// The alternation measured by pairs: the strong pulses stepped from pair to pair (two periods
// of `periodSamples`), each pair's weaker pulse the strongest excitation between kWeakPulseFrom
// and kWeakPulseTo of the gap to the next strong one. Where di delays the weak pulse by more
// than 0.4 of a period, period-by-period steps miss it; pairs still find it.
PeriodAlternation MeasurePairedAlternation(std::span<const double> signal, double centre,
                                           double periodSamples);

// Below this, an alternation is a modal voice's jitter and shimmer, not diplophonia (the modal
// and croaky voices of espeak-ng measure up to 17 here in a few columns of every sentence, from
// formant transitions and period marks taken at another excitation).
inline constexpr double kLeastDiplophoniaPercent = 20.0;
// In a diplophonic voice the lengths alternate by di percent of the closed phase: the share
// of the period they give, over the heights' percentage, is within this agreement of the
// closed share of the period the voice's pulses have.
inline constexpr double kDiplophoniaAgreement = 0.7;
// The closed share to assume where the open phase is not known (half the period).
inline constexpr double kUnknownClosedShare = 0.5;

// The diplophonia (percent, as the synthesizer's di: the pulse ending the first period of each
// pair weakened by di percent and delayed by di percent of the closed phase, so that the first
// period is that much longer and the second that much shorter) that the pulse heights give; 0
// below kLeastDiplophoniaPercent, without a measurement, where the lengths do not alternate by
// the share of the period that `closedShare` (the closed phase's share of the period) and the
// heights call for (within kDiplophoniaAgreement), where the longer periods do not end in
// the weaker pulses, or where the weak pulses are less like the strong ones than
// kLeastPulseLikeness (measured by pairs); at most 100.
double DiplophoniaPercent(const PeriodAlternation& alternation,
                          double closedShare = kUnknownClosedShare);

}  // namespace larkspur
