#pragma once
// The fundamental frequency of one frame by the cepstral method.
//
// Threads: pure over the samples and workspace given; a workspace is used by one thread at a time,
// different workspaces at once. Throws: std::bad_alloc at most.

#include <array>
#include <cstdint>
#include <span>

namespace larkspur {

inline constexpr int kMaxCepstralFftSize = 4096;
// The band the cepstrum is taken over, half of 11025 Hz, the rate the method was made for: at a
// higher rate the levels above it are held at its last level.
inline constexpr double kCepstralBandHz = 5512.5;

// Scratch space of one estimate (transform, frame and spline arrays).
struct CepstralWorkspace {
    static constexpr int kSize = kMaxCepstralFftSize + 10;
    std::array<double, kSize> frame{};
    std::array<double, kSize> real{};
    std::array<double, kSize> imag{};
    std::array<double, kSize> knotY{};
    std::array<double, kSize> knotY2{};
    std::array<double, kSize> splineWork{};
    // The cepstrum refined to tenths of a sample where its peak may lie (see CepstralPitch).
    std::array<double, 10 * kSize> fine{};
    std::array<double, kSize> blockBound{};  // bounds of the refined values, block by block
    std::array<bool, kSize> blockDone{};
    // The Hamming window of the last estimate, kept because every frame of a track has the
    // same length: the coefficients of a window of windowOf samples, as far as a transform
    // reaches.
    std::array<double, kSize> window{};
    int windowOf = -1;
};

// F0 in Hz of the frame that starts at sample trunc(start) of samples (total samples in the
// buffer), searched between minF0 and maxF0 Hz: Hamming window of windowLength samples,
// fftSize-point power spectrum in dB (held above kCepstralBandHz), forward transform of it, power
// cepstrum, peak picked on a spline refined to tenths of a sample. Returns 0.0 when no peak lies in
// the range and -1.0 when fftSize is not 128, 256, 512, 1024, 2048 or 4096. The part of the frame
// beyond the end of the buffer is read as 0. The lag range is limited to the fftSize/2 cepstrum
// values that exist. Afterwards work.frame[0 .. fftSize/2 - 1] holds the power cepstrum and
// work.fine the refined values of the blocks of positions whose bound did not rule out the peak.
double CepstralPitch(std::span<const std::int16_t> samples, double start, double total, double fs,
                     double minF0, double maxF0, int fftSize, int windowLength,
                     CepstralWorkspace& work);

// The estimates of the two frames that start at starts[0] and starts[1], into f0: exactly
// what two CepstralPitch calls give. The spline set-ups of the two frames (chains of
// dependent divisions that leave the processor mostly waiting) run side by side.
void CepstralPitchPair(std::span<const std::int16_t> samples, const std::array<double, 2>& starts,
                       double total, double fs, double minF0, double maxF0, int fftSize,
                       int windowLength, CepstralWorkspace& first, CepstralWorkspace& second,
                       std::array<double, 2>& f0);

}  // namespace larkspur
