#pragma once
// Synthetic signals with known pitch and resonances for the analysis tests.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "analysis/signal_view.h"
#include "document/channels.h"
#include "document/progress.h"

namespace larkspur::testing {

// Deterministic pseudo-random values in [-1, 1).
inline std::vector<double> Noise(std::size_t n, std::uint32_t seed) {
    std::vector<double> v(n);
    for (double& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<double>(seed >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
    return v;
}

// Filters x in place through second-order resonators (unit gain at 0 Hz) at the given
// frequencies and bandwidths, one after the other.
inline void ThroughResonators(std::vector<double>& x, const std::vector<double>& formants,
                              const std::vector<double>& bandwidths, double rate) {
    for (std::size_t k = 0; k < formants.size(); ++k) {
        const double r = std::exp(-std::numbers::pi * bandwidths[k] / rate);
        const double c = -r * r;
        const double b = 2 * r * std::cos(2 * std::numbers::pi * formants[k] / rate);
        const double a = 1 - b - c;
        double y1 = 0, y2 = 0;
        for (double& v : x) {
            const double y = a * v + b * y1 + c * y2;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
}

// x scaled so that its largest magnitude becomes peak, plus uniform noise of the given
// amplitude from a seeded generator, rounded to 16-bit samples as a recording has them.
inline std::vector<std::int16_t> ScaledWithNoise(const std::vector<double>& x, double peak,
                                                 double noiseAmplitude, std::uint32_t seed) {
    double largest = 1e-12;
    for (double v : x) largest = std::max(largest, std::fabs(v));
    std::vector<std::int16_t> samples(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double noise =
            (static_cast<double>(seed >> 8) / (1 << 24) - 0.5) * 2 * noiseAmplitude;
        samples[i] = static_cast<std::int16_t>(std::lround(x[i] / largest * peak + noise));
    }
    return samples;
}

// A pulse train at f0 through second-order resonators at the given frequencies and
// bandwidths, scaled to a peak near `peak`, with a little noise as a recording has (without
// it the spectrum between harmonics falls to nothing).
inline std::vector<std::int16_t> ResonantPulses(double rate, double seconds, double f0,
                                                const std::vector<double>& formants,
                                                const std::vector<double>& bandwidths,
                                                double peak = 12000, double noiseAmplitude = 30) {
    const auto count = static_cast<std::size_t>(rate * seconds);
    std::vector<double> x(count, 0.0);
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
        phase += f0 / rate;
        if (phase >= 1.0) {
            phase -= 1.0;
            x[i] = 1.0;
        }
    }
    ThroughResonators(x, formants, bandwidths, rate);
    return ScaledWithNoise(x, peak, noiseAmplitude, 12345);
}

inline std::vector<std::int16_t> Sine(double rate, std::size_t count, double frequency,
                                      double amplitude = 10000) {
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<std::int16_t>(
            std::lround(amplitude * std::sin(2 * std::numbers::pi * frequency * i / rate)));
    }
    return samples;
}

// A channel holding the samples at the rate.
inline CChannels ChannelOf(const std::vector<std::int16_t>& samples, double rate) {
    CChannels channel;
    channel.samples.Resize(samples.size() * 2);
    std::copy(samples.begin(), samples.end(), channel.samples.data());
    channel.sampleRate = rate;
    channel.sampleCount = static_cast<double>(samples.size());
    channel.fileLengthMs = 1000.0 * channel.sampleCount / rate;
    return channel;
}

// A view of the samples at the rate (the vector must outlive the view).
inline SignalView ViewOf(const std::vector<std::int16_t>& samples, double rate) {
    SignalView view;
    view.samples = samples.data();
    view.held = samples.size();
    view.sampleCount = static_cast<double>(samples.size());
    view.sampleRate = rate;
    return view;
}

// Keeps what a progress window would have shown.
struct RecordedProgress final : ProgressSink {
    void Begin(ProgressKind k) override {
        kind = k;
        ++begun;
    }
    void Step(int t, int current) override {
        total = t;
        steps.push_back(current);
    }
    void End() override { ++ended; }

    ProgressKind kind = ProgressKind::None;
    int begun = 0, ended = 0, total = 0;
    std::vector<int> steps;
};

}  // namespace larkspur::testing
