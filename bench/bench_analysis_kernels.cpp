// Speed of the analysis kernels: the transform, one LPC + formant frame, and a whole
// spectrogram of 10 s at 11025 Hz over 1920 columns.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/math_func.h"

namespace {

using larkspur::CMathFunc;
using larkspur::FormantSearch;
using larkspur::FrameWindow;
using larkspur::LpcCurve;
using larkspur::Resampling;

// The seed is fixed, so every run measures the same samples.
std::vector<double> Signal(std::size_t n) {
    std::vector<double> x(n);
    std::uint32_t seed = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits, divided by 2^23 and less 1, give noise from -1 up to just below 1;
        // 8388608 gives 0.
        const double noise = static_cast<double>(seed >> 8) / static_cast<double>(1u << 23) - 1;
        const double t = static_cast<double>(i) / 11025.0;
        // The product of the 120 and 650 Hz sines equals components at 530 and 770 Hz. The sum
        // stays within 6300 either way.
        x[i] = 4000 * std::sin(2 * M_PI * 120 * t) * std::sin(2 * M_PI * 650 * t) +
               2000 * std::sin(2 * M_PI * 1700 * t) + 300 * noise;
    }
    return x;
}

void BM_Fft(benchmark::State& state) {
    const int log2n = static_cast<int>(state.range(0));
    const std::size_t n = std::size_t{1} << log2n;
    const std::vector<double> input = Signal(n);
    std::vector<double> re(n), im(n);
    for (auto _ : state) {
        // Fft gets no other arrays than these two, so both are set afresh each round; the timing
        // includes that copy and fill.
        re = input;
        std::fill(im.begin(), im.end(), 0.0);
        larkspur::Fft(re, im, log2n);
        benchmark::DoNotOptimize(re.data());
    }
    state.SetLabel(std::to_string(n) + " points");
}
BENCHMARK(BM_Fft)->Arg(8)->Arg(9)->Arg(10);

// One spectrogram column's formant work: LPC order 14 over 14 ms at 11025 Hz plus the
// formant search.
void BM_LpcFormantsFrame(benchmark::State& state) {
    const std::vector<double> signal = Signal(20000);
    // 11 samples per ms for 14 ms is 154 samples.
    const int n = 11 * 14;
    std::vector<double> frame(n + 20);
    CMathFunc math;
    std::size_t pos = 0;
    for (auto _ : state) {
        std::copy(signal.begin() + pos, signal.begin() + pos + n + 5, frame.begin());
        math.LpcSpectrum(frame, 14, n, 0.98, FrameWindow::Hamming, Resampling::Off, 0, 0, 11025,
                         FormantSearch::Run, LpcCurve::Skip);
        benchmark::DoNotOptimize(math.LastFormants());
        // Moves on so that the frames differ. The start stays below 19000, so the 159 samples
        // copied end by 19158, inside the 20000 of the signal.
        pos = (pos + 57) % 19000;
    }
}
BENCHMARK(BM_LpcFormantsFrame);

// The whole spectrogram: 1920 columns of a 10 s recording at 11025 Hz, each an FFT spectrum
// resampled to the rows of the pane plus LPC and formants, as the spectrogram pane does.
void BM_Spectrogram1920(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int rows = 700;
    const std::vector<double> signal = Signal(110250);
    const int nLpc = 11 * 14;
    // Holds first the n + 10 input samples and then the spectrum resampled to the rows, so it must
    // fit the larger of the two.
    std::vector<double> column(std::max(rows, n) + 50);
    std::vector<double> lpcFrame(nLpc + 20);
    CMathFunc math;
    // About 57.4 samples per column; the last column starts at sample 110192.
    const double step = 110250.0 / 1920.0;
    for (auto _ : state) {
        for (int i = 0; i < 1920; ++i) {
            const auto pos = static_cast<std::size_t>(i * step);
            // Clears the spectrum of the column before, which would otherwise remain behind the
            // new samples.
            std::fill(column.begin(), column.end(), 0.0);
            // Near the end fewer samples are left than the window wants: the last column has 58.
            // The copy stops there and the zeros fill the rest.
            const std::size_t count = std::min<std::size_t>(n + 10, signal.size() - pos);
            std::copy(signal.begin() + pos, signal.begin() + pos + count, column.begin());
            math.FftSpectrum(column, n, 0.98, FrameWindow::Hamming, Resampling::On, rows, 5000,
                             11025);
            // The same padding for the LPC frame, where the last column supplies 58 of the 159
            // samples.
            std::fill(lpcFrame.begin(), lpcFrame.end(), 0.0);
            const std::size_t lpcCount = std::min<std::size_t>(nLpc + 5, signal.size() - pos);
            std::copy(signal.begin() + pos, signal.begin() + pos + lpcCount, lpcFrame.begin());
            math.LpcSpectrum(lpcFrame, 14, nLpc, 0.98, FrameWindow::Hamming, Resampling::Off, 0, 0,
                             11025, FormantSearch::Run, LpcCurve::Skip);
            benchmark::DoNotOptimize(math.LastFormants());
        }
        benchmark::DoNotOptimize(column.data());
    }
    state.SetLabel("N=" + std::to_string(n) + ", 700 rows");
}
BENCHMARK(BM_Spectrogram1920)->Arg(256)->Arg(512)->Unit(benchmark::kMillisecond);

}  // namespace
