/*
 * Turns frames of samples into pitch candidates and then picks one candidate per frame.
 * AutocorrelationWorkspace prepares a window and its own autocorrelation once, then reuses its
 * transform buffers, so one workspace can serve only one frame at a time. FrameCandidates removes
 * the mean, has the workspace correlate the frame, and turns the maxima into scored frequencies
 * behind an unvoiced entry. BestPitchPath runs after the candidates of all frames exist, since its
 * choice for a frame depends on the frames on both sides.
 */
#include "analysis/autocorrelation_pitch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "analysis/fft.h"

namespace larkspur {

namespace {

// The smallest power-of-two exponent whose transform holds n samples plus half of them as
// zero padding, so that circular correlation does not fold lags up to n / 2.
int TransformLog2For(int n) {
    // Lag L wraps around unless the transform has at least n + L points. For n = 1000 this needs
    // 1501, so 2048 points (exponent 11); for n = 5461 it needs exactly 8192.
    const int needed = n + n / 2 + 1;
    int log2n = 0;
    while ((1 << log2n) < needed) ++log2n;
    return log2n;
}

// A correlation above 1 (a frame louder at its ends than the window lets through, after the
// division) is folded back below 1, as a strength must not exceed a perfect match.
double FoldStrength(double r) {
    // A value of 1.25 becomes 0.8, so the further a correlation overshoots, the weaker it counts.
    return r > 1.0 ? 1.0 / r : r;
}

struct Peak {
    double lag = 0;
    double height = 0;
};

// The parabola through the three values around a maximum at index k.
Peak InterpolatePeak(std::span<const double> r, int k) {
    const double left = r[static_cast<std::size_t>(k - 1)];
    const double centre = r[static_cast<std::size_t>(k)];
    const double right = r[static_cast<std::size_t>(k + 1)];
    const double curvature = left - 2.0 * centre + right;
    // Three equal values have no vertex, and the division below would be by zero.
    if (curvature >= 0) return {static_cast<double>(k), centre};
    const double offset = 0.5 * (left - right) / curvature;
    return {k + offset, centre - 0.25 * (left - right) * offset};
}

// The strength rises above voicingThreshold only when the frame is quiet. With the default
// settings scale is about 0.0194, so the bonus starts below about 3.9 % of the global peak and
// reaches 2 for a silent frame, giving 2.55. A silenceThreshold of 0 turns the bonus off.
double UnvoicedStrength(double localPeak, double globalPeak, const AutocorrelationSettings& s) {
    const double relative = globalPeak > 0 ? localPeak / globalPeak : 0.0;
    const double scale = s.silenceThreshold / (1.0 + s.voicingThreshold);
    const double quietness = scale > 0 ? 2.0 - relative / scale : 0.0;
    return s.voicingThreshold + std::max(0.0, quietness);
}

double TransitionCost(double from, double to, double correction, const AutocorrelationSettings& s) {
    const bool voicedFrom = from > 0;
    const bool voicedTo = to > 0;
    if (!voicedFrom && !voicedTo) return 0.0;
    if (voicedFrom != voicedTo) return s.voicedUnvoicedCost * correction;
    // Both frequencies are positive here, so the logarithm is finite. Going from 200 to 100 Hz
    // costs the same as from 100 to 200 Hz: 0.35 by default, times correction.
    return s.octaveJumpCost * correction * std::fabs(std::log2(from / to));
}

}  // namespace

AutocorrelationWorkspace::AutocorrelationWorkspace(int windowLength) {
    if (windowLength < 3 || windowLength > kMaxAutocorrelationWindow) {
        throw std::invalid_argument("autocorrelation window length out of range");
    }
    log2n_ = TransformLog2For(windowLength);
    const auto size = static_cast<std::size_t>(1) << log2n_;
    real_.assign(size, 0.0);
    imag_.assign(size, 0.0);
    window_.resize(static_cast<std::size_t>(windowLength));
    for (int i = 0; i < windowLength; ++i) {
        // Sampling at i + 0.5 keeps the window symmetric and its end values above zero.
        window_[static_cast<std::size_t>(i)] =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (i + 0.5) / windowLength);
    }
    // lagCount() reads the size of window_, and Transform also needs log2n_ and the transform
    // buffers, so this must follow the lines above.
    windowCorrelation_.assign(static_cast<std::size_t>(lagCount()), 0.0);
    // A frame of ones leaves just the window after the multiplication in Transform, so the result
    // is the window's own autocorrelation.
    std::vector<double> ones(static_cast<std::size_t>(windowLength), 1.0);
    Transform(ones, windowCorrelation_);
}

void AutocorrelationWorkspace::Transform(std::span<const double> x, std::span<double> correlation) {
    const std::size_t n = window_.size();
    // The transforms work in place, so the previous frame's values must go; the zeros past n are
    // the padding.
    std::fill(real_.begin(), real_.end(), 0.0);
    std::fill(imag_.begin(), imag_.end(), 0.0);
    for (std::size_t i = 0; i < n; ++i) real_[i] = x[i] * window_[i];
    Fft(real_, imag_, log2n_);
    // The power spectrum is real and even, so a forward transform of it is the inverse
    // transform times its size: the circular autocorrelation, unfolded up to n / 2.
    for (std::size_t k = 0; k < real_.size(); ++k) {
        real_[k] = real_[k] * real_[k] + imag_[k] * imag_[k];
        imag_[k] = 0.0;
    }
    Fft(real_, imag_, log2n_);
    // Dividing by lag 0 also cancels the scale of the unnormalised transforms. A silent frame has
    // 0 here and gives zeros instead of a division by zero.
    const double zeroLag = real_[0];
    for (std::size_t lag = 0; lag < correlation.size(); ++lag) {
        correlation[lag] = zeroLag > 0 ? real_[lag] / zeroLag : 0.0;
    }
}

void AutocorrelationWorkspace::Autocorrelate(std::span<const double> frame, std::span<double> out) {
    Transform(frame, out.first(static_cast<std::size_t>(lagCount())));
    for (std::size_t lag = 0; lag < windowCorrelation_.size(); ++lag) {
        // The window's correlation shrinks as the lag grows; undoing that keeps long periods from
        // looking weaker than short ones.
        const double w = windowCorrelation_[lag];
        out[lag] = w > 0 ? out[lag] / w : 0.0;
    }
}

std::vector<PitchCandidate> FrameCandidates(std::span<const double> frame, double sampleRate,
                                            double globalPeak,
                                            const AutocorrelationSettings& settings,
                                            AutocorrelationWorkspace& work) {
    const auto n = static_cast<std::size_t>(work.windowLength());
    std::vector<double> centred(n, 0.0);
    double mean = 0;
    for (std::size_t i = 0; i < n; ++i) mean += frame[i];
    mean /= static_cast<double>(n);
    double localPeak = 0;
    for (std::size_t i = 0; i < n; ++i) {
        centred[i] = frame[i] - mean;
        localPeak = std::max(localPeak, std::fabs(centred[i]));
    }

    std::vector<PitchCandidate> candidates;
    // Pushed before any early return, so each frame has at least one candidate, which
    // BestPitchPath relies on.
    candidates.push_back({0.0, UnvoicedStrength(localPeak, globalPeak, settings)});
    if (localPeak <= 0 || settings.floorHz <= 0 || settings.ceilingHz <= settings.floorHz) {
        return candidates;
    }

    std::vector<double> r(static_cast<std::size_t>(work.lagCount()), 0.0);
    work.Autocorrelate(centred, r);
    const int lastLag = static_cast<int>(r.size()) - 2;  // a peak needs a right neighbour
    const int minLag = std::max(1, static_cast<int>(std::floor(sampleRate / settings.ceilingHz)));
    // At 16000 Hz with a 560-sample window and the default range, the lags run from 32 to 279: the
    // floor asks for 320, but the correlation ends at lag 280.
    const int maxLag =
        std::min(lastLag, static_cast<int>(std::ceil(sampleRate / settings.floorHz)));
    std::vector<PitchCandidate> voiced;
    for (int k = std::max(minLag, 1); k <= maxLag; ++k) {
        const double here = r[static_cast<std::size_t>(k)];
        // Equal neighbours are accepted, so a flat top of two samples still counts as a maximum.
        if (here <= 0 || here < r[static_cast<std::size_t>(k - 1)] ||
            here < r[static_cast<std::size_t>(k + 1)]) {
            continue;
        }
        const Peak peak = InterpolatePeak(r, k);
        const double frequency = sampleRate / peak.lag;
        // The lag limits are rounded outwards and interpolation moves the peak, so the exact
        // frequency is checked again.
        if (frequency < settings.floorHz || frequency > settings.ceilingHz) continue;
        // The logarithm is zero or negative here, so subtracting it adds strength: 200 Hz over a
        // 50 Hz floor gains 0.02 by default.
        const double strength = FoldStrength(peak.height) -
                                settings.octaveCost * std::log2(settings.floorHz / frequency);
        voiced.push_back({frequency, strength});
    }
    std::sort(voiced.begin(), voiced.end(), [](const PitchCandidate& a, const PitchCandidate& b) {
        return a.strength > b.strength;
    });
    // The unvoiced candidate takes one place. The max keeps a maxCandidates of 0 or less from
    // wrapping to a huge unsigned size.
    const auto keep = static_cast<std::size_t>(std::max(0, settings.maxCandidates - 1));
    if (voiced.size() > keep) voiced.resize(keep);
    candidates.insert(candidates.end(), voiced.begin(), voiced.end());
    return candidates;
}

// Works forward frame by frame, keeping the best total for each candidate, then walks back from
// the best final one. Each frame must hold at least one candidate, as the walk back indexes into
// every list.
std::vector<double> BestPitchPath(const std::vector<std::vector<PitchCandidate>>& frames,
                                  double stepSeconds, const AutocorrelationSettings& settings) {
    std::vector<double> f0(frames.size(), 0.0);
    if (frames.empty()) return f0;
    // A 5 ms step gives 2 and doubles the path costs; a 20 ms step halves them.
    const double correction = stepSeconds > 0 ? 0.01 / stepSeconds : 1.0;

    // score[i][j]: the best total (strengths less costs) of a path ending in candidate j of
    // frame i; from[i][j] the candidate of frame i - 1 it came from.
    std::vector<std::vector<double>> score(frames.size());
    std::vector<std::vector<int>> from(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const auto& here = frames[i];
        score[i].assign(here.size(), -std::numeric_limits<double>::infinity());
        from[i].assign(here.size(), -1);
        for (std::size_t j = 0; j < here.size(); ++j) {
            if (i == 0) {
                score[i][j] = here[j].strength;
                continue;
            }
            const auto& before = frames[i - 1];
            for (std::size_t p = 0; p < before.size(); ++p) {
                const double total =
                    score[i - 1][p] -
                    TransitionCost(before[p].frequency, here[j].frequency, correction, settings) +
                    here[j].strength;
                // The strict comparison keeps the earliest predecessor on a tie, so the unvoiced
                // candidate at index 0 wins over an equal voiced one.
                if (total > score[i][j]) {
                    score[i][j] = total;
                    from[i][j] = static_cast<int>(p);
                }
            }
        }
    }
    const auto& last = score.back();
    int j = static_cast<int>(std::max_element(last.begin(), last.end()) - last.begin());
    for (std::size_t i = frames.size(); i-- > 0;) {
        f0[i] = frames[i][static_cast<std::size_t>(j)].frequency;
        j = from[i][static_cast<std::size_t>(j)];
        // Frame 0 has no predecessor and stores -1; the clamp keeps j a valid index.
        if (j < 0) j = 0;
    }
    return f0;
}

}  // namespace larkspur
