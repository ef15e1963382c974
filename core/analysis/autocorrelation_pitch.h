#pragma once
// The fundamental frequency by the autocorrelation method (Boersma 1993): every frame's
// Hanning-windowed autocorrelation, divided by the window's own autocorrelation, gives
// candidate periods at its interpolated maxima; an unvoiced candidate competes with them on
// the frame's level; the path through the candidates that pays least for octave jumps and
// voicing changes over the whole signal picks one per frame.
//
// Threads: the frame functions are pure over the signal and workspace given; a workspace is used by
// one thread at a time, different workspaces at once. Throws: the workspace's constructor throws
// std::invalid_argument for a window length outside 3 .. kMaxAutocorrelationWindow, and
// std::bad_alloc; the rest throw nothing beyond std::bad_alloc.

#include <span>
#include <vector>

namespace larkspur {

struct AutocorrelationSettings {
    double floorHz = 50;
    double ceilingHz = 500;
    int maxCandidates = 15;  // the unvoiced candidate included
    // Frames whose peak is below this fraction of the whole signal's peak lean to unvoiced.
    double silenceThreshold = 0.03;
    // A candidate needs a normalised autocorrelation above this to beat the unvoiced one. The
    // published 0.45 voices the reverberant tails after a word; 0.55 keeps them unvoiced and
    // still voices the quiet ends of real vowels.
    double voicingThreshold = 0.55;
    // Strength taken off a candidate per octave above the floor (favours high candidates a
    // little, against the subharmonics every periodic signal also shows).
    double octaveCost = 0.01;
    // Path costs for a step of 10 ms (scaled by 10 ms / step, so that a finer step does not
    // make the path stiffer): per octave of a voiced-to-voiced jump, and per voicing change.
    double octaveJumpCost = 0.35;
    double voicedUnvoicedCost = 0.14;
};

// frequency 0 is the unvoiced candidate.
struct PitchCandidate {
    double frequency = 0;
    double strength = 0;
};

// Working storage of one frame analysis, reused from frame to frame of a track.
class AutocorrelationWorkspace {
  public:
    // Sets up the Hanning window of windowLength samples, the transform size that holds it
    // with half a window of zero padding, and the window's own normalised autocorrelation.
    // windowLength must lie in 3 .. kMaxAutocorrelationWindow; std::invalid_argument, a
    // caller's mistake, otherwise.
    explicit AutocorrelationWorkspace(int windowLength);

    int windowLength() const { return static_cast<int>(window_.size()); }
    int fftSize() const { return 1 << log2n_; }
    std::span<const double> window() const { return window_; }
    // The lags the correlations cover: 0 .. windowLength / 2.
    int lagCount() const { return windowLength() / 2 + 1; }
    // r_w(lag), r_w(0) = 1.
    std::span<const double> windowAutocorrelation() const { return windowCorrelation_; }

    // Normalised autocorrelation of the windowed frame (windowLength samples, mean already
    // removed) divided by the window's: r_x(lag) = r_a(lag) / r_w(lag), into out[0 ..
    // lagCount() - 1]. A silent frame gives all zeros.
    void Autocorrelate(std::span<const double> frame, std::span<double> out);

  private:
    void Transform(std::span<const double> x, std::span<double> correlation);

    int log2n_ = 0;
    std::vector<double> window_;
    std::vector<double> windowCorrelation_;
    std::vector<double> real_, imag_;
};

// The longest window the transform sizes can hold with their padding.
inline constexpr int kMaxAutocorrelationWindow = 5461;

// The candidates of one frame of samples (raw levels, windowLength long) at sampleRate;
// globalPeak is the largest absolute deviation from the mean over the whole signal. The
// first candidate is always the unvoiced one; the voiced ones follow, strongest first, at most
// maxCandidates - 1 of them. Lags are searched from sampleRate / ceilingHz to
// min(sampleRate / floorHz, windowLength / 2 - 1): beyond half the window the window's own
// autocorrelation is too small to divide by.
std::vector<PitchCandidate> FrameCandidates(std::span<const double> frame, double sampleRate,
                                            double globalPeak,
                                            const AutocorrelationSettings& settings,
                                            AutocorrelationWorkspace& work);

// The F0 of each frame (0 = unvoiced) along the path of least cost through the candidates,
// frames stepSeconds apart.
std::vector<double> BestPitchPath(const std::vector<std::vector<PitchCandidate>>& frames,
                                  double stepSeconds, const AutocorrelationSettings& settings);

}  // namespace larkspur
