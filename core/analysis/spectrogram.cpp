/*
 * Turns a signal into a picture of normalised levels, one windowed spectrum per pixel column, with
 * optional formant candidates taken from a separate LPC frame at the same start sample. Both
 * compute functions derive one ColumnPlan, then spread the columns over threads, each with its own
 * ColumnWorker, which is built on first use and reused from column to column. Columns write to
 * separate parts of the output, so they may finish in any order. Normalisation needs the maximum
 * of the whole picture and therefore runs after the last column. A picture may be read through
 * SpectrogramValueAt once ready is set.
 */
#include "analysis/spectrogram.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/math_func.h"
#include "analysis/nyquist_hold.h"
#include "analysis/parallel_range.h"
#include "analysis/spectrogram_frame.h"
#include "common/saturating_trunc.h"
#include "document/progress.h"

namespace larkspur {

namespace {

// The spectrum frame is copied with this many samples beyond its N (pre-emphasis reads one).
constexpr int kSpectrumFrameMargin = 10;
// The LPC frame is copied with this many samples beyond its length.
constexpr int kLpcFrameMargin = 5;
// The frame arrays are this much longer than the largest frame they take.
constexpr int kFrameSlack = 50;
// The LPC frame array holds at least this many values: the 128 levels of the inverse filter
// with room to spare, whatever the order.
constexpr int kSmallestLpcFrameArray = 138;
// Must stay at least kLpcFrameMargin, since that many samples past the LPC length are copied into
// the array.
constexpr int kLpcFrameSlack = 20;
constexpr int kLevelRowsSlack = 10;

// Per-thread working storage: the analysis object and the two frame arrays.
struct ColumnWorker {
    // Keeps the result of its latest formant search for LastFormants, so threads cannot share one.
    CMathFunc math;
    std::vector<double> frame;
    std::vector<double> lpcFrame;
};

// The order doubles as the frame length in milliseconds. Samples per millisecond are truncated
// before multiplying: at 11025 Hz, 11.025 becomes 11, and order 12 gives 132 samples.
int LpcFrameLength(double sampleRate, int order) {
    // The analysis stops at order 400, and so does the frame length: an absurd order from a
    // configuration file must not make frames of millions of samples.
    if (order <= 0) return 0;
    return SaturatingTrunc(sampleRate / 1000.0) * std::min(order, kMaxLpcOrder);
}

// A rough operation count for one column, used to choose the thread count and not affecting any
// level. For 64 points and 200 rows without formants it is 6 * 64 * 6 + 20 * 200 = 6304. The floor
// of 2 inside the logarithm keeps the cost finite when the frame has 0 points.
double ColumnCost(const SpectrogramOptions& options, int transformPoints, int rows, int lpcLength) {
    const double n = transformPoints;
    double cost = 6.0 * n * std::log2(std::max(2.0, n)) + 20.0 * rows;
    if (options.showFormants) {
        const double order = options.lpcOrder;
        cost += 2.0 * lpcLength * order + 600.0 * order * order;
    }
    return cost;
}

}  // namespace

FormantColumn RoundedCandidates(const FormantResult* result) {
    FormantColumn column{};
    if (result == nullptr) return column;
    for (std::size_t k = 0; k < column.size(); ++k) {
        // Halves round up: 512.5 gives 513. The clamp comes before the cast because converting a
        // double outside the 16-bit range is undefined; a negative candidate becomes 0, which
        // reads as none.
        const double rounded = std::trunc(result->candidateFrequency[k] + 0.5);
        column[k] = static_cast<std::int16_t>(std::clamp(rounded, 0.0, 32767.0));
    }
    return column;
}

double Spectrogram::ColumnMaximum(int column) const {
    const double* levelsOfColumn = Column(column);
    return rows > 0 ? *std::max_element(levelsOfColumn, levelsOfColumn + rows) : 0.0;
}

// Taken as the remainder so that the two bands fill the pane exactly: 300 pixels give a pitch band
// of 2 * 42 = 84 and 216 rows.
int SpectrogramRows(int paneHeight) {
    return paneHeight - PitchBandHeight(paneHeight);
}

int PitchBandHeight(int paneHeight) {
    return 2 * (paneHeight / 7);
}

// One maximum serves all columns, so their levels stay comparable. With a maximum of 70 and a
// range of 50, 70 becomes 50, 30 becomes 10 and 15 is clipped to 0.
void NormaliseLevels(std::vector<double>& levels, int dynamicRangeDb) {
    double maximum = -1e7;
    for (double level : levels) maximum = std::max(maximum, level);
    for (double& level : levels) {
        level = level - maximum + dynamicRangeDb;
        if (level < 0) level = 0;
    }
}

namespace {

// What the columns of one signal's spectrogram share: the frame lengths, the step between
// columns and the per-thread storage.
struct ColumnPlan {
    SpectrogramFrame frame;  // the spectrum frame at the signal's rate
    int lpcLength = 0;       // LPC frame length, 0 without formants
    bool formants = false;
    double step = 0;  // samples between column starts
    std::size_t frameLength = 0;
    std::size_t lpcFrameLength = 0;
    int threads = 1;
};

ColumnPlan PlanColumns(const SignalView& signal, const SpectrogramOptions& options,
                       const SpectrogramFrame& frame, int columns, int rows) {
    ColumnPlan plan;
    plan.frame = frame;
    plan.lpcLength = LpcFrameLength(signal.sampleRate, options.lpcOrder);
    plan.formants = options.showFormants && plan.lpcLength > 0 && options.lpcOrder > 0;
    // Kept fractional so that rounding does not add up across the picture: 1000 samples in 300
    // columns step by 3.33, and column 299 starts at sample 996. The division needs columns > 0,
    // which the callers check first.
    plan.step = signal.sampleCount / columns;
    // The same array takes the samples in and gives the row levels back, so it must fit the larger
    // of the two.
    plan.frameLength = static_cast<std::size_t>(
        std::max({rows, frame.windowSamples, plan.lpcLength}) + kFrameSlack);
    plan.lpcFrameLength = static_cast<std::size_t>(std::max(
        {plan.lpcLength + kLpcFrameSlack, rows + kLevelRowsSlack, kSmallestLpcFrameArray}));
    plan.threads = ChooseThreadCount(
        columns, ColumnCost(options, frame.transformPoints, rows, plan.lpcLength), options.threads);
    return plan;
}

// Each thread touches only the slot of its own index, so no lock is needed. The vector must keep
// its size while columns run, because the returned reference points into it.
ColumnWorker& WorkerFor(std::vector<std::optional<ColumnWorker>>& workers, int worker,
                        const ColumnPlan& plan) {
    std::optional<ColumnWorker>& slot = workers[static_cast<std::size_t>(worker)];
    if (!slot) {
        slot.emplace();
        slot->frame.resize(plan.frameLength);
        slot->lpcFrame.resize(plan.lpcFrameLength);
    }
    return *slot;
}

// The five formant candidates of the LPC frame that starts at sample `first`.
FormantColumn ColumnFormants(ColumnWorker& w, const SignalView& signal,
                             const SpectrogramOptions& options, const ColumnPlan& plan,
                             long long first, int rows) {
    // The copy overwrites only the start of the array; clearing all of it keeps a column's result
    // independent of the columns this thread handled before.
    std::fill(w.lpcFrame.begin(), w.lpcFrame.end(), 0.0);
    signal.CopyFrom(first, plan.lpcLength + kLpcFrameMargin, w.lpcFrame.data());
    const bool analysed =
        w.math.LpcSpectrum(w.lpcFrame, options.lpcOrder, plan.lpcLength, options.preEmphasis,
                           FrameWindow::Hamming, Resampling::Off, rows, options.frequencyRangeHz,
                           signal.sampleRate, FormantSearch::Run, LpcCurve::Skip);
    return RoundedCandidates(analysed ? w.math.LastFormants() : nullptr);
}

}  // namespace

// The wording depends on the count alone, so a failure at 100 samples or more is put down to the
// options.
Outcome SpectrogramRefusal(double sampleCount) {
    return Outcome::Refused(sampleCount < kMinimumSpectrogramSamples
                                ? "too short for a spectrogram (fewer than 100 samples)"
                                : "the spectrogram options do not give a spectrogram");
}

Outcome ComputeSpectrogram(const SignalView& signal, const SpectrogramOptions& options, int columns,
                           int rows, Spectrogram& out, ProgressSink* progress) {
    // The output is reset and laid out before the remaining checks, so a refusal for a short
    // signal or unusable frame still leaves zeroed cells of the requested size.
    out = Spectrogram{};
    if (columns <= 0 || rows <= 0) return Outcome::Refused("the picture has no columns or rows");
    out.columns = columns;
    out.rows = rows;
    out.levels.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0.0);
    out.formants.assign(static_cast<std::size_t>(columns), FormantColumn{});
    if (signal.sampleCount < kMinimumSpectrogramSamples)
        return SpectrogramRefusal(signal.sampleCount);
    // The transform refuses other lengths; refusing them here keeps the frame sizes sane.
    const std::optional<SpectrogramFrame> frame =
        SpectrogramFrameAt(options.windowPoints, options.preEmphasis, signal.sampleRate);
    if (!frame) return SpectrogramRefusal(signal.sampleCount);

    // Declared before the scope, which may refer to it until the function returns.
    NullProgress silent;
    ProgressScope scope(progress ? *progress : silent, ProgressKind::Spectrogram);

    const ColumnPlan plan = PlanColumns(signal, options, *frame, columns, rows);
    const int n = frame->windowSamples;
    std::vector<std::optional<ColumnWorker>> workers(static_cast<std::size_t>(plan.threads));

    auto analyseColumn = [&](int worker, int column) {
        ColumnWorker& w = WorkerFor(workers, worker, plan);
        const long long first = static_cast<long long>(column * plan.step);

        // The spectrum frame: its window + 10 samples (pre-emphasis reads one past the
        // frame), zeros past the end of the signal and up to the transform's length.
        signal.CopyFrom(first, n + kSpectrumFrameMargin, w.frame.data());
        // Replaces the samples in w.frame with levels, which is why the formant step copies its
        // own frame from the signal.
        if (!w.math.PaddedFftSpectrum(w.frame, n, plan.frame.transformPoints,
                                      plan.frame.preEmphasis, FrameWindow::Hamming, Resampling::On,
                                      rows, options.frequencyRangeHz, signal.sampleRate)) {
            return false;
        }
        HoldAboveNyquist(std::span<double>(w.frame.data(), static_cast<std::size_t>(rows)),
                         options.frequencyRangeHz, signal.sampleRate);
        std::copy_n(w.frame.begin(), rows,
                    out.levels.begin() + static_cast<std::ptrdiff_t>(column) * rows);

        if (plan.formants) {
            out.formants[static_cast<std::size_t>(column)] =
                ColumnFormants(w, signal, options, plan, first, rows);
        }
        return true;
    };
    auto report = [&](int done) { scope.Step(columns, done); };

    if (!ForEachIndex(columns, plan.threads, analyseColumn, report, options.pool)) {
        // Columns finished before the failure may already hold candidates; they are cleared
        // because formantsReady stays false.
        out.formants.assign(static_cast<std::size_t>(columns), FormantColumn{});
        return SpectrogramRefusal(signal.sampleCount);
    }
    NormaliseLevels(out.levels, options.dynamicRangeDb);
    out.formantsReady = plan.formants;
    out.ready = true;
    return Outcome::Done();
}

bool ComputeSpectrogramFormants(const SignalView& signal, const SpectrogramOptions& options,
                                int columns, int rows, std::vector<FormantColumn>& formants,
                                ProgressSink* progress) {
    formants.assign(static_cast<std::size_t>(std::max(0, columns)), FormantColumn{});
    if (columns <= 0 || rows <= 0 || signal.sampleCount < kMinimumSpectrogramSamples) {
        return false;
    }
    // An unusable window does not stop the formants, whose LPC frame does not depend on it; the
    // empty frame merely adds nothing to the array size and cost.
    const SpectrogramFrame frame =
        SpectrogramFrameAt(options.windowPoints, options.preEmphasis, signal.sampleRate)
            .value_or(SpectrogramFrame{});
    const ColumnPlan plan = PlanColumns(signal, options, frame, columns, rows);
    if (!plan.formants) return false;
    NullProgress silent;
    ProgressScope scope(progress ? *progress : silent, ProgressKind::Spectrogram);
    std::vector<std::optional<ColumnWorker>> workers(static_cast<std::size_t>(plan.threads));
    auto analyseColumn = [&](int worker, int column) {
        ColumnWorker& w = WorkerFor(workers, worker, plan);
        const long long first = static_cast<long long>(column * plan.step);
        formants[static_cast<std::size_t>(column)] =
            ColumnFormants(w, signal, options, plan, first, rows);
        // A column whose LPC analysis fails keeps five zeros and the others carry on, so the
        // loop's result is not checked below.
        return true;
    };
    auto report = [&](int done) { scope.Step(columns, done); };
    ForEachIndex(columns, plan.threads, analyseColumn, report, options.pool);
    return true;
}

// x and y are relative to the rectangle, of which only the width and height count. With 400
// columns drawn 800 pixels wide, x = 101 gives 50.5, hence column 50; a level of 30 in a range of
// 50 at scale 100 returns 60.
int SpectrogramValueAt(const Spectrogram& picture, int left, int top, int right, int bottom,
                       int dynamicRangeDb, double levelScale, int x, int y) {
    if (right == left || bottom == top || dynamicRangeDb == 0 || !picture.ready) return 0;
    const double columnPosition = static_cast<double>(picture.columns) / (right - left) * x;
    const double rowPosition = static_cast<double>(picture.rows) / (bottom - top) * y;
    // Tested before truncation, which would turn -0.5 into 0 and wrongly pick the first column or
    // row.
    if (columnPosition < 0 || rowPosition < 0) return 0;
    const auto column = static_cast<long long>(columnPosition);
    const auto row = static_cast<long long>(rowPosition);
    if (column >= picture.columns || row >= picture.rows) return 0;
    return SaturatingTrunc(levelScale / dynamicRangeDb *
                           picture.Level(static_cast<int>(column), static_cast<int>(row)));
}

}  // namespace larkspur
