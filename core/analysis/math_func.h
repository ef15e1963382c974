#pragma once
// CMathFunc: the analysis object. It owns the working storage of the frame analyses and the
// results of the last LPC and formant runs, so one object per thread can analyse in parallel.
// The numerical work is done by the plain functions of fft.h, frame_prep.h, spline.h, lpc.h,
// formants.h and cepstral_pitch.h; the object only supplies their buffers.
//
// Results returned by reference or pointer stay valid until the next call of the same kind
// on the same object.
//
// Threads: a CMathFunc is used by one thread at a time (it holds its working storage and last
// results); each worker thread has its own. Throws: std::bad_alloc at most.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "analysis/cepstral_pitch.h"
#include "analysis/fft.h"
#include "analysis/formants.h"
#include "analysis/frame_prep.h"
#include "analysis/lpc.h"
#include "analysis/spline.h"

namespace larkspur {

// How the levels of a spectrum are laid out in the frame.
enum class Resampling {
    Off,  // frame[k] is the level of bin k
    On,   // frame[j] is the level at j * maxFrequency / outputCount Hz, read from a spline
};

// Whether LpcSpectrum looks for formant candidates after the prediction.
enum class FormantSearch { Skip, Run };

// Whether LpcSpectrum writes the level curve of the inverse filter into the frame.
enum class LpcCurve { Write, Skip };

class CMathFunc {
  public:
    CMathFunc();
    virtual ~CMathFunc();
    CMathFunc(const CMathFunc&) = delete;
    CMathFunc& operator=(const CMathFunc&) = delete;

    // The transform and the spline, as in fft.h and spline.h (Spline uses the object's
    // scratch space).
    static void Fft(std::span<double> real, std::span<double> imag, int log2n);
    void Spline(std::span<const double> x, std::span<const double> y, int n, double startDerivative,
                double endDerivative, std::span<double> y2);
    static bool SplineValue(std::span<const double> x, std::span<const double> y,
                            std::span<const double> y2, int n, double position, double& result);

    // The decibel spectrum of one frame of n samples held in frame (n + 1 samples with
    // pre-emphasis, since x[n] is read). Without resampling frame[0 .. n/2-1] receive the
    // levels of bins 0 .. n/2-1; with Resampling::On frame[0 .. outputCount-1] receive the
    // levels at j * maxFrequency / outputCount Hz, read from a natural spline through the
    // bins. Returns true when the spectrum was written, false (frame untouched) when n is not
    // a power of two in 2 .. 8192 or frame is too short to hold the input or the output.
    bool FftSpectrum(std::span<double> frame, int n, double preEmphasis, FrameWindow windowType,
                     Resampling resample, int outputCount, int maxFrequency, double sampleRate);

    // The same of a frame of windowLength samples (windowed over that length) followed by
    // zeros up to transformLength, a power of two in 2 .. kLargestFftSize of at least
    // windowLength: the bins lie at k * sampleRate / transformLength Hz. With both lengths n
    // this is FftSpectrum. Returns false (frame untouched) for other lengths or a frame too
    // short for the input or the output.
    bool PaddedFftSpectrum(std::span<double> frame, int windowLength, int transformLength,
                           double preEmphasis, FrameWindow windowType, Resampling resample,
                           int outputCount, int maxFrequency, double sampleRate);

    // Linear prediction of the frame y[0 .. y.size()-1] (windowed already). The result stays
    // valid until the next Lpc or LpcSpectrum call.
    const LpcResult& Lpc(std::span<const double> y, int order);

    // Formant candidates of the predictor coefficients c[0 .. order]; nullptr when a factor
    // cannot be found. The record stays valid until the next FindFormants or LpcSpectrum call.
    const FormantResult* FindFormants(int order, double bandwidthLimit, std::span<const double> c,
                                      double sampleRate);

    // Windows and pre-emphasises the frame of n samples (reading x[n] with pre-emphasis), runs
    // Lpc, then FindFormants with the 600 Hz limit for FormantSearch::Run, then, for
    // LpcCurve::Write, writes the level of the inverse filter A in dB: 128 values (bins of a
    // 256-point transform of a0 .. a_order) or, with Resampling::On, outputCount values at
    // j * maxFrequency / outputCount Hz. The candidates are read with LastFormants().
    // Returns true when the analysis ran, false (nothing computed; with FormantSearch::Run
    // LastFormants() is null) when frame is too short.
    bool LpcSpectrum(std::span<double> frame, int order, int n, double preEmphasis,
                     FrameWindow windowType, Resampling resample, int outputCount, int maxFrequency,
                     double sampleRate, FormantSearch formantFlag, LpcCurve skipSpectrum);

    // The formant record of the last LpcSpectrum run with the formant flag set (or of the last
    // FindFormants call); nullptr before any run and after a failed search.
    const FormantResult* LastFormants() const { return lastFormants_; }

    // The result of the last Lpc or LpcSpectrum run.
    const LpcResult& LastLpc() const { return lpc_; }

    // See cepstral_pitch.h.
    double CepstralPitch(std::span<const std::int16_t> samples, double start, double total,
                         double fs, double minF0, double maxF0, int fftSize, int windowLength);

  private:
    // A frame window kept for reuse: recomputing it only when the length or the type changes
    // gives the same coefficients without the cosines of every frame.
    struct CachedWindow {
        std::vector<double> values;
        int length = -1;
        FrameWindow type = FrameWindow::Rectangular;
        unsigned lastUse = 0;
    };

    std::span<const double> WindowFor(int n, FrameWindow windowType);
    // Grows the transform arrays to at least n elements (they never shrink).
    void ReserveTransform(std::size_t n);
    // Grows the level and spline arrays to at least `bins` elements (they never shrink).
    void ReserveBins(std::size_t bins);
    // The decibel levels of the first `bins` bins of the transform arrays, written to frame
    // as they are (Resampling::Off) or resampled to outputCount values at j * step.
    void WriteLevels(std::size_t bins, std::span<double> frame, Resampling resample,
                     int outputCount, double step);
    // Writes outputCount values of the natural spline through (k, levels[k]) at j * step.
    void ResampleLevels(std::span<const double> levels, std::span<double> out, int outputCount,
                        double step);

    // Transform and resampling storage, sized for the largest frame the options offer.
    std::vector<double> real_;
    std::vector<double> imag_;
    std::vector<double> levels_;
    std::vector<double> knotY2_;
    std::vector<double> splineWork_;
    CachedWindow windows_[2];  // the spectrum frame and the LPC frame alternate
    unsigned windowUses_ = 0;

    LpcResult lpc_;
    LpcWorkspace lpcWork_;
    FormantResult formants_;
    FormantWorkspace formantWork_;
    const FormantResult* lastFormants_ = nullptr;
    std::unique_ptr<CepstralWorkspace> cepstral_;
};

}  // namespace larkspur
