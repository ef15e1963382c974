/*
 * Prepares real frames for the complex transform and turns its output into levels. The window is
 * filled first, since its length sets how many samples PrepareFrame writes; BinLevels runs after
 * the transform, on the same two arrays.
 */
#include "analysis/frame_prep.h"

#include <cmath>
#include <cstddef>

#include "analysis/fft.h"

namespace larkspur {

void FillFrameWindow(std::span<double> window, FrameWindow windowType) {
    const std::size_t n = window.size();
    if (windowType != FrameWindow::Hamming) {
        for (double& w : window) w = 1.0;
        return;
    }
    // 2*pi*i/N in that order: dividing last keeps the window's rounding as the formula has it
    // for lengths that are not powers of two.
    const double length = static_cast<double>(n);
    for (std::size_t i = 0; i < n; ++i) {
        // For n = 4 the weights are 0.08, 0.54, 1 and 0.54.
        window[i] = 0.54 - 0.46 * std::cos(kAnalysisTwoPi * static_cast<double>(i) / length);
    }
}

void PrepareFrame(std::span<const double> x, double preEmphasis, std::span<const double> window,
                  std::span<double> real, std::span<double> imag) {
    const std::size_t n = window.size();
    auto sample = [&x](std::size_t i) { return i < x.size() ? x[i] : 0.0; };
    if (preEmphasis <= 0) {
        for (std::size_t i = 0; i < n; ++i) real[i] = sample(i) * window[i];
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            real[i] = (sample(i + 1) - preEmphasis * sample(i)) * window[i];
        }
    }
    // The transform works in place, so a reused array would otherwise carry the previous frame's
    // output into this one.
    for (std::size_t i = 0; i < n; ++i) imag[i] = 0.0;
}

double Decibels(double re, double im) {
    const double power = re * re + im * im;
    // A power of 100 gives 20 dB; a NaN power fails the test and gives 0.
    return power > 0 ? 10.0 * std::log10(power) : 0.0;
}

void BinLevels(std::span<const double> real, std::span<const double> imag,
               std::span<double> levels) {
    for (std::size_t k = 0; k < levels.size(); ++k) levels[k] = Decibels(real[k], imag[k]);
}

}  // namespace larkspur
