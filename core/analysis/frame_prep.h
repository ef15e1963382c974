#pragma once
// Frame conventions applied before every frame transform: the window, the pre-emphasis and
// the conversion of a complex bin to decibels.
//
// Threads: pure over the arrays given; any thread, any number at once. Throws: nothing.

#include <span>

namespace larkspur {

// The window a frame is multiplied by before its transform.
enum class FrameWindow {
    Rectangular,  // every weight 1
    Hamming,      // 0.54 - 0.46 cos(2 pi i / n)
};

// Fills window[0 .. n-1] (n = window.size()): Hamming 0.54 - 0.46 cos(2 pi i / n) for
// FrameWindow::Hamming (the divisor is n, not n - 1), else 1.
void FillFrameWindow(std::span<double> window, FrameWindow windowType);

// Windows and pre-emphasises one frame of n = window.size() samples into real[0 .. n-1] and
// sets imag[0 .. n-1] to 0:
//   preEmphasis <= 0: real[i] = x[i] w[i]
//   preEmphasis  > 0: real[i] = (x[i+1] - a x[i]) w[i]
// With pre-emphasis the frame reads n + 1 input samples (x[0] .. x[n]); the emphasised frame is
// aligned one sample later than the input. x must hold n samples (n + 1 with pre-emphasis);
// the missing sample of a too short input is read as 0.
void PrepareFrame(std::span<const double> x, double preEmphasis, std::span<const double> window,
                  std::span<double> real, std::span<double> imag);

// The level of one bin in dB: 10 log10(re^2 + im^2) when the power is positive, exactly 0.0
// when it is zero (no floor, no offset).
double Decibels(double re, double im);

// levels[k] = Decibels(real[k], imag[k]) for k < levels.size().
void BinLevels(std::span<const double> real, std::span<const double> imag,
               std::span<double> levels);

}  // namespace larkspur
