#pragma once
// A spectrum resampled over 0 .. rangeHz has nothing to show above half the sample rate: the
// resampling would extrapolate the last bins' cubic there and run away to huge levels (a
// recording at 8000 Hz drawn to 5000 Hz), which then swamps every normalisation. Points above
// half the rate hold the level of the last point at or below it instead.
//
// Threads: pure over the arrays given; any thread, any number at once. Throws: nothing.

#include <span>

namespace larkspur {

// values[j] stands for j * rangeHz / values.size() Hz.
void HoldAboveNyquist(std::span<double> values, double rangeHz, double sampleRate);

}  // namespace larkspur
