#pragma once
// The meeting point of the batch path's two halves: the vector kernel, which does every
// sample's arithmetic for all lanes at once, and the lane control, which does everything that
// is per table (starting a table, frame set-up, period resets, random numbers, storing the
// samples). Values are kept one array slot per lane, so the kernel loads a whole register
// from each; the control, compiled for the baseline instruction set, is reached only
// through the plain functions declared here.

#include <cstdint>

#include "synthesis/klatt_resonator.h"
#include "synthesis/model_pulse_decimator.h"

namespace larkspur::klatt {

inline constexpr int kMaxLanes = 8;
inline constexpr int kLaneBlockSamples = 128;

// One value for each lane.
struct alignas(64) LaneValues {
    double lane[kMaxLanes];
};

struct LaneResonator {
    LaneValues a, b, c, m1, m2;
};

struct LaneSignals {
    // The glottal period: position, length, open phase and noise modulation point, all in
    // quarter samples (whole numbers, held exactly as doubles).
    LaneValues periodCounter, periodLength, openLength, noiseModulationPoint;
    LaneValues pulseA, pulseB, sourceAccumulator, noiseMemory;
    LaneValues tiltGain, tiltDecay, voicingGain, parallelVoicingGain, aspirationGain, fricationGain,
        breathinessGain, bypassGain, outputGain;
    LaneValues tiltMemory, previousParallelVoicing;
    LaneValues cascade;         // 1 where the cascade branch is heard, else 0
    LaneValues unvoicedFrame;   // 1 where the lane's frame has f0 of 0 or below
    LaneValues unvoicedPeriod;  // 1 where the current period was started unvoiced
    LaneValues firstSample;     // the block's first sample index within each lane's frame
    LaneValues tracheal;        // 1 where the lane's frame has the tracheal pair
    LaneValues openPhaseF1;     // 1 where the lane's frame changes F1 in the open phase
    LaneResonator openF1;       // cascade F1's open-phase coefficients (a, b, c)
    LaneValues modelFrame;      // 1 where the lane's frame has a flow model (ss other than 0)
    // The current period's flow model pulse, as KlattModelPulse holds it (model 0: none).
    LaneValues sourceModel, pulseTe, pulseInverseTe, pulseAmplitude, pulseOpenSteps, pulseEndStep;
    LaneValues lfK1, lfK2, lfCurrent, lfPrevious, lfOpenGain, lfR, lfDecay, lfFloor, lfReturnGain;
    LaneValues lfFirstValue, lfClosingValue, pulseOffset;
    LaneValues openFrom;  // where the open phase starts (a model's: its decimation's delay)
    // The model steps' decimation, as DecimatorSums holds it; the kernel's alone.
    LaneValues decimatorSums[kDecimatorSamples];
    LaneResonator resonators[kResonatorCount];
    LaneValues random[kLaneBlockSamples];  // each sample's raw random value
    LaneValues output[kLaneBlockSamples];  // each sample before the clip
};

class LaneControl;

// Readies the next block: lanes whose table is done take the next one, the random values of
// the block are drawn. Returns the number of samples in the block, which ends at the first
// frame end or table end of any lane; 0 when every table is done.
int BeginLaneBlock(LaneControl& control);

// Starts a new period in every lane whose bit is set in laneMask, at sample `sample` of the
// block, writing the period's values into the signals.
void ResetLanePeriods(LaneControl& control, unsigned laneMask, int sample);

// Stores the block's samples and moves every lane on by `count` samples.
void EndLaneBlock(LaneControl& control, int count);

// The kernels: run blocks until BeginLaneBlock returns 0. `lanes` is 2, 4 or 8, `formants` 5
// or 8. The Avx2 and Avx512 ones are built only for x86-64 and must run only where the
// processor has the instruction set.
void RunLaneKernelBaseline(int lanes, int formants, LaneSignals& signals, LaneControl& control);
void RunLaneKernelAvx2(int lanes, int formants, LaneSignals& signals, LaneControl& control);
void RunLaneKernelAvx512(int lanes, int formants, LaneSignals& signals, LaneControl& control);

}  // namespace larkspur::klatt
