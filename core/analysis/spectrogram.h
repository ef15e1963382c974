#pragma once
// The spectrogram of a signal for a pane of a given pixel size: one spectrum per pixel column,
// one level per pixel row of the spectrogram band, and optionally the first five formant
// candidates of every column.
//
// Threads: reads the signal it is given, which must not change meanwhile; spreads the columns over
// options.threads threads and reports progress on the calling thread only; different pictures may
// be computed at once. Throws: std::bad_alloc at most; a picture it cannot make is refused with its
// reason.

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/signal_view.h"
#include "common/outcome.h"
#include "document/setting_table.h"

namespace larkspur {

class ProgressSink;
class WorkerPool;
struct FormantResult;

// A default-constructed record holds the settings' factory values.
struct SpectrogramOptions {
    // The frame length in points at 11025 Hz: 32, 64, 128, 256 or 512. At other rates the
    // frame spans the same time (see spectrogram_frame.h).
    int windowPoints = FactoryValueOf(&Settings::spectrogramWindowPoints);
    // <= 0 switches it off; the coefficient at 11025 Hz, kept to its time constant at other
    // rates.
    double preEmphasis = FactoryValueOf(&Settings::spectrogramPreEmphasis);
    // The top of the frequency axis.
    int frequencyRangeHz = FactoryValueOf(&Settings::spectrogramFrequencyRange);
    int dynamicRangeDb = FactoryValueOf(&Settings::spectrogramDynamicRangeDb);
    // Formant tracking: the LPC frame is this many milliseconds long.
    int lpcOrder = FactoryValueOf(&Settings::formantTrackingLpcOrder);
    bool showFormants = FactoryValueOf(&Settings::spectrogramShowFormants);
    int threads = 0;  // 0 = every core when the work is large enough
    // The threads to run on, kept by the caller; null starts threads for this analysis.
    WorkerPool* pool = nullptr;
};

using FormantColumn = std::array<std::int16_t, 5>;

struct Spectrogram {
    int columns = 0;
    int rows = 0;
    // Column-major levels in dB above the floor (0 ... dynamic range), row 0 = 0 Hz.
    std::vector<double> levels;
    // Five formant frequencies in Hz per column, 0 = none (all zero unless formantsReady).
    std::vector<FormantColumn> formants;
    bool ready = false;
    bool formantsReady = false;

    double Level(int column, int row) const {
        return levels[static_cast<std::size_t>(column) * static_cast<std::size_t>(rows) +
                      static_cast<std::size_t>(row)];
    }
    const double* Column(int column) const {
        return levels.data() + static_cast<std::size_t>(column) * static_cast<std::size_t>(rows);
    }
    double ColumnMaximum(int column) const;
};

// The spectrogram band of a pane h pixels high: h - 2 * trunc(h / 7) rows (the rest is the
// pitch band).
int SpectrogramRows(int paneHeight);
int PitchBandHeight(int paneHeight);

// Frames shorter than this are not analysed.
inline constexpr double kMinimumSpectrogramSamples = 100;

// The refusal of a spectrogram of a signal of sampleCount samples, in the words the front ends
// give after the signal's name: "too short for a spectrogram (fewer than 100 samples)" below
// kMinimumSpectrogramSamples, otherwise "the spectrogram options do not give a spectrogram".
Outcome SpectrogramRefusal(double sampleCount);

// Lays out `columns` x `rows` zeroed cells, then computes them. Done, or refused (ready stays
// clear) when the geometry is empty ("the picture has no columns or rows"), and as
// SpectrogramRefusal when the signal has fewer than 100 samples or the options' frame cannot
// be transformed. The progress sink sees kind 2, one step per column.
Outcome ComputeSpectrogram(const SignalView& signal, const SpectrogramOptions& options, int columns,
                           int rows, Spectrogram& out, ProgressSink* progress);

// Only the formant candidates of the same columns (what ComputeSpectrogram puts into
// out.formants), into `formants`. Returns false, with every column empty, when the signal is
// too short, the geometry is empty or the options ask for no formants.
bool ComputeSpectrogramFormants(const SignalView& signal, const SpectrogramOptions& options,
                                int columns, int rows, std::vector<FormantColumn>& formants,
                                ProgressSink* progress);

// The first five candidates of a formant search rounded to the nearest Hz; five zeros when
// the search had no result.
FormantColumn RoundedCandidates(const FormantResult* result);

// The whole-picture normalisation: every level v becomes v - max + dynamicRange, clipped at 0.
void NormaliseLevels(std::vector<double>& levels, int dynamicRangeDb);

// The level under pixel (x, y) of a picture drawn in a rectangle of the given size, scaled by
// levelScale / dynamicRange and truncated; 0 outside the columns and rows. y counts rows up
// from row 0 (0 Hz).
int SpectrogramValueAt(const Spectrogram& picture, int left, int top, int right, int bottom,
                       int dynamicRangeDb, double levelScale, int x, int y);

}  // namespace larkspur
