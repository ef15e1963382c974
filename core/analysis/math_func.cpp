/*
 * Turns one frame of samples into decibel levels, either by a direct transform or through linear
 * prediction, and supplies the storage that the free numerical functions work in. Both spectrum
 * paths check their arguments, grow the buffers, window the samples into real_ and imag_, and at
 * the end overwrite the caller's frame with the levels. The two paths share those arrays, so each
 * must clear whatever entries its own transform reads but did not set. Windows, the last
 * prediction and the last formant search stay in the object between calls.
 */
#include "analysis/math_func.h"

#include <algorithm>
#include <cmath>

namespace larkspur {

namespace {

constexpr std::size_t kSpareEntries = 16;
constexpr int kLpcCurveLog2 = 8;
constexpr int kLpcCurveSize = 1 << kLpcCurveLog2;
constexpr int kLpcCurveBins = kLpcCurveSize / 2;

// Bins per output point when outputCount points up to maxFrequency are read from a spectrum
// of the given number of bins; not finite when the arguments make no sense.
double ResampleStep(int maxFrequency, double sampleRate, std::size_t bins, int outputCount) {
    // Written as a negation so that a NaN rate is refused along with zero and negative ones.
    if (!(sampleRate > 0) || outputCount < 0) return std::nan("");
    if (outputCount == 0) return 0.0;
    // With 5000 Hz wanted at a rate of 16000, 256 bins and 500 points, this is 5000 / 8000 * 256 /
    // 500 = 0.32 bins per point.
    return (maxFrequency / (0.5 * sampleRate)) * static_cast<double>(bins) /
           static_cast<double>(outputCount);
}

bool IsPowerOfTwo(int n) {
    // Clearing the lowest set bit leaves nothing only for a power of two: 512 & 511 is 0, while
    // 768 & 767 is 512. Zero would pass that test, hence n > 0.
    return n > 0 && (n & (n - 1)) == 0;
}

// The transform size for a frame length: the smallest power of two of at least 2 that holds n.
int TransformLog2(int n) {
    // size stays equal to 2^m throughout; a length of 512 ends with m = 9.
    int m = 1;
    int size = 2;
    while (size < n) {
        size *= 2;
        ++m;
    }
    return m;
}

}  // namespace

CMathFunc::CMathFunc()
    : real_(kMaxFftSize + kSpareEntries),
      imag_(kMaxFftSize + kSpareEntries),
      levels_(kMaxFftSize / 2 + kSpareEntries),
      knotY2_(kMaxFftSize / 2 + kSpareEntries),
      splineWork_(kMaxFftSize / 2 + kSpareEntries) {}

CMathFunc::~CMathFunc() = default;

void CMathFunc::Fft(std::span<double> real, std::span<double> imag, int log2n) {
    // The qualification is needed: inside the class the plain name finds this member, which would
    // call itself.
    larkspur::Fft(real, imag, log2n);
}

void CMathFunc::Spline(std::span<const double> x, std::span<const double> y, int n,
                       double startDerivative, double endDerivative, std::span<double> y2) {
    // The sign is tested before the cast, as a negative n would become a huge size.
    if (n > 0 && static_cast<std::size_t>(n) > splineWork_.size()) {
        splineWork_.resize(static_cast<std::size_t>(n));
    }
    larkspur::Spline(x, y, n, startDerivative, endDerivative, y2, splineWork_);
}

bool CMathFunc::SplineValue(std::span<const double> x, std::span<const double> y,
                            std::span<const double> y2, int n, double position, double& result) {
    return larkspur::SplineValue(x, y, y2, n, position, result);
}

// Keeps two windows and replaces the one unused for longest. The returned span views the slot's
// own vector, so it holds only until that slot is refilled for another length or type.
std::span<const double> CMathFunc::WindowFor(int n, FrameWindow type) {
    ++windowUses_;
    CachedWindow* slot = &windows_[0];
    for (CachedWindow& w : windows_) {
        if (w.length == n && w.type == type) {
            w.lastUse = windowUses_;
            return w.values;
        }
        // An unfilled slot has lastUse 0 and so is taken before a window already in use is given
        // up.
        if (w.lastUse < slot->lastUse) slot = &w;
    }
    slot->values.resize(static_cast<std::size_t>(n));
    FillFrameWindow(slot->values, type);
    slot->length = n;
    slot->type = type;
    slot->lastUse = windowUses_;
    return slot->values;
}

void CMathFunc::ReserveTransform(std::size_t n) {
    // Testing real_ alone is enough because both arrays start at the same size and grow together
    // here.
    if (real_.size() < n) {
        real_.resize(n);
        imag_.resize(n);
    }
}

void CMathFunc::ReserveBins(std::size_t bins) {
    if (levels_.size() < bins) levels_.resize(bins);
    if (knotY2_.size() < bins) knotY2_.resize(bins);
    if (splineWork_.size() < bins) splineWork_.resize(bins);
}

void CMathFunc::WriteLevels(std::size_t bins, std::span<double> frame, Resampling resample,
                            int outputCount, double step) {
    // Limited to bins entries since levels_ may be longer, and ResampleLevels takes its number of
    // knots from the span's length.
    const std::span<double> levels(levels_.data(), bins);
    BinLevels(real_, imag_, levels);
    if (resample == Resampling::Off) {
        std::copy(levels.begin(), levels.end(), frame.begin());
    } else {
        ResampleLevels(levels, frame, outputCount, step);
    }
}

void CMathFunc::ResampleLevels(std::span<const double> levels, std::span<double> out,
                               int outputCount, double step) {
    const int knots = static_cast<int>(levels.size());
    NaturalSplineOnBins(levels, knots, knotY2_, splineWork_);
    larkspur::SplineValuesOnBins(levels, knotY2_, knots, step,
                                 out.first(static_cast<std::size_t>(outputCount)));
}

bool CMathFunc::FftSpectrum(std::span<double> frame, int n, double preEmphasis,
                            FrameWindow windowType, Resampling resample, int outputCount,
                            int maxFrequency, double sampleRate) {
    // Zero, negative and other unsuitable lengths are left to PaddedFftSpectrum to refuse.
    if (n > kMaxFftSize) return false;
    return PaddedFftSpectrum(frame, n, n, preEmphasis, windowType, resample, outputCount,
                             maxFrequency, sampleRate);
}

bool CMathFunc::PaddedFftSpectrum(std::span<double> frame, int windowLength, int transformLength,
                                  double preEmphasis, FrameWindow windowType, Resampling resample,
                                  int outputCount, int maxFrequency, double sampleRate) {
    // Runs before the casts below, which rely on positive lengths. The length 1 is a power of two
    // but would give no bins, so it is excluded separately.
    if (!IsPowerOfTwo(transformLength) || transformLength < 2 ||
        transformLength > kLargestFftSize || windowLength < 1 || windowLength > transformLength) {
        return false;
    }
    const auto size = static_cast<std::size_t>(transformLength);
    const auto length = static_cast<std::size_t>(windowLength);
    const std::size_t bins = size / 2;
    // Pre-emphasis reads one sample past the window, so 512 samples need a frame of 513.
    const std::size_t input = preEmphasis > 0 ? length + 1 : length;
    if (frame.size() < input) return false;
    const double step = ResampleStep(maxFrequency, sampleRate, bins, outputCount);
    if (resample == Resampling::On) {
        // A transform of length 2 has a single bin, too few for a spline. A negative outputCount
        // has made step NaN and is stopped here, ahead of the cast on the next line.
        if (bins < 2 || !std::isfinite(step)) return false;
        if (frame.size() < static_cast<std::size_t>(outputCount)) return false;
    }

    ReserveTransform(size);
    ReserveBins(bins);
    PrepareFrame(frame.first(input), preEmphasis, WindowFor(windowLength, windowType), real_,
                 imag_);
    // Beyond the window the arrays may still hold an earlier, longer analysis. For 400 samples in
    // a transform of 1024, entries 400 to 1023 must be zero in both arrays.
    std::fill(real_.begin() + static_cast<std::ptrdiff_t>(length),
              real_.begin() + static_cast<std::ptrdiff_t>(size), 0.0);
    std::fill(imag_.begin() + static_cast<std::ptrdiff_t>(length),
              imag_.begin() + static_cast<std::ptrdiff_t>(size), 0.0);
    larkspur::Fft(real_, imag_, TransformLog2(transformLength));
    WriteLevels(bins, frame, resample, outputCount, step);
    return true;
}

const LpcResult& CMathFunc::Lpc(std::span<const double> y, int order) {
    larkspur::Lpc(y, order, lpc_, lpcWork_);
    return lpc_;
}

const FormantResult* CMathFunc::FindFormants(int order, double bandwidthLimit,
                                             std::span<const double> c, double sampleRate) {
    const bool found =
        larkspur::FindFormants(order, bandwidthLimit, c, sampleRate, formants_, formantWork_);
    // After a failed search LastFormants() gives null instead of the record that search was
    // working on.
    lastFormants_ = found ? &formants_ : nullptr;
    return lastFormants_;
}

bool CMathFunc::LpcSpectrum(std::span<double> frame, int order, int n, double preEmphasis,
                            FrameWindow windowType, Resampling resample, int outputCount,
                            int maxFrequency, double sampleRate, FormantSearch formantFlag,
                            LpcCurve skipSpectrum) {
    if (n < 0) return false;
    const auto size = static_cast<std::size_t>(n);
    const std::size_t input = preEmphasis > 0 ? size + 1 : size;
    std::size_t output = 0;
    const double step = ResampleStep(maxFrequency, sampleRate, kLpcCurveBins, outputCount);
    if (skipSpectrum == LpcCurve::Write) {
        if (resample == Resampling::On && !std::isfinite(step)) return false;
        // Stays 0 when the curve is skipped, so that only the input then decides how long frame
        // must be.
        output = resample == Resampling::On ? static_cast<std::size_t>(outputCount) : kLpcCurveBins;
    }
    // The curve can outgrow the input: 100 samples with pre-emphasis need 101 entries, but the
    // plain curve needs 128.
    if (frame.size() < std::max(input, output)) {
        if (formantFlag == FormantSearch::Run) lastFormants_ = nullptr;
        return false;
    }

    // At least 256 entries even for a short frame, because the curve's transform reuses these
    // arrays.
    ReserveTransform(std::max<std::size_t>(size, kLpcCurveSize));
    PrepareFrame(frame.first(input), preEmphasis, WindowFor(n, windowType), real_, imag_);
    Lpc(std::span<const double>(real_.data(), size), order);
    // Sized by the order Lpc really used, not the one requested: asking for 500 leaves 400, hence
    // 401 coefficients. It views lpc_, so overwriting real_ below does not disturb it.
    const std::span<const double> predictor(lpc_.predictor.data(),
                                            static_cast<std::size_t>(lpc_.order) + 1);
    if (formantFlag == FormantSearch::Run) {
        FindFormants(lpc_.order, kFormantBandwidthLimit, predictor, sampleRate);
    }
    if (skipSpectrum == LpcCurve::Skip) return true;

    // The inverse filter sampled at 256 frequencies. Orders of 256 and more fold onto the
    // 256 points, which samples A at the same frequencies.
    std::fill(real_.begin(), real_.begin() + kLpcCurveSize, 0.0);
    // The predictor is real, while imag_ was last written for the windowed frame.
    std::fill(imag_.begin(), imag_.begin() + kLpcCurveSize, 0.0);
    // Adding rather than assigning matters for high orders: z^-256 is 1 at each of the 256
    // frequencies, so a_256 belongs with a_0, and at order 400 coefficients 256 to 400 join
    // entries 0 to 144.
    for (std::size_t j = 0; j < predictor.size(); ++j) real_[j % kLpcCurveSize] += predictor[j];
    larkspur::Fft(real_, imag_, kLpcCurveLog2);
    WriteLevels(kLpcCurveBins, frame, resample, outputCount, step);
    return true;
}

double CMathFunc::CepstralPitch(std::span<const std::int16_t> samples, double start, double total,
                                double fs, double minF0, double maxF0, int fftSize,
                                int windowLength) {
    // Allocated at the first pitch call and kept for later ones.
    if (!cepstral_) cepstral_ = std::make_unique<CepstralWorkspace>();
    return larkspur::CepstralPitch(samples, start, total, fs, minF0, maxF0, fftSize, windowLength,
                                   *cepstral_);
}

}  // namespace larkspur
