#pragma once
// The spectrogram's analysis frame at a signal's own rate. Its options count the window in
// points at the analysis rate (11025 Hz, where the factory 64 points span 5.8 ms and pass
// 172 Hz); at every other rate the frame spans the same time and its pre-emphasis has the same
// time constant, so that a recording shows the same formant bands whatever rate it was
// written at, over its own frequency range. At the analysis rate the frame is the points
// themselves.
//
// Threads: pure; any thread, any number at once. Throws: nothing.

#include <optional>

namespace larkspur {

struct SpectrogramFrame {
    int windowSamples = 0;    // the Hamming window: round(points * fs / 11025) samples
    int transformPoints = 0;  // the smallest power of two that holds the window
    double preEmphasis = 0;   // a^(11025 / fs) for a > 0, else as given
};

// The frame for `points` (a power of two, 2 ... 8192) at the given rate; nothing when the
// points are not such a power, the rate is not positive and finite, or the window would need
// a transform beyond the largest one (kLargestFftSize).
std::optional<SpectrogramFrame> SpectrogramFrameAt(int points, double preEmphasis,
                                                   double sampleRate);

}  // namespace larkspur
