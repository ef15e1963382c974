/*
 * Compares a synthesis with the table it was made from, column by column. CheckStimulus collects
 * the asked values first, because the pitch range is fitted to them, then runs the pitch track and
 * the spectrogram over one shared AnalysisSignal. Their results are copied into the same columns,
 * and SummarizeCheck reduces those to medians per track. An asked or measured value of 0 stands
 * for "no value" throughout, so an analysis that fails simply leaves its tracks out of the
 * comparison.
 */
#include "analysis/stimulus_check.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/analysis_rate.h"
#include "analysis/analysis_settings.h"
#include "analysis/pitch_track.h"
#include "analysis/signal_view.h"
#include "analysis/spectrogram.h"
#include "common/median.h"
#include "document/larkspur_doc.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

namespace {

// Rows of the spectrogram the formants are tracked on (what a 700-pixel pane gives).
constexpr int kCheckPaneHeight = 700;

}  // namespace

// The lowest and highest F0 the voiced columns ask for, 0 and 0 when none does.
std::pair<double, double> AskedF0Span(const std::vector<CheckedColumn>& columns) {
    // 0 doubles as "none found yet": the first voiced F0 replaces lowest outright, since std::min
    // against 0 would keep it at 0 for good.
    double lowest = 0, highest = 0;
    for (const CheckedColumn& column : columns) {
        const double f0 = column.asked[0];
        if (!column.voiced || !(f0 > 0)) continue;
        lowest = lowest > 0 ? std::min(lowest, f0) : f0;
        highest = std::max(highest, f0);
    }
    return {lowest, highest};
}

PitchOptions CheckPitchOptions(const PitchOptions& options,
                               const std::vector<CheckedColumn>& columns, double sampleRate) {
    // The span is widened outwards and then held to the measurable limits. Asked values of 100 to
    // 200 Hz give 100 / 1.5 = 66.7, so a floor of 66, and 200 * 1.5 = 300 as the ceiling, unless
    // the sample rate allows less. The limits round inwards, so the whole-number range never
    // passes them.
    const auto [lowest, highest] = AskedF0Span(columns);
    if (!(lowest > 0) || !(sampleRate > 0)) return options;
    PitchOptions fitted = options;
    // The longest lag the pitch track can look at is half its largest transform.
    const double lowestMeasurable = sampleRate / (kLargestPitchTransform / 2.0);
    fitted.rangeLowHz = static_cast<int>(
        std::max(std::floor(lowest / kCheckPitchMargin), std::ceil(lowestMeasurable)));
    fitted.rangeHighHz = static_cast<int>(
        std::min(std::ceil(highest * kCheckPitchMargin), std::floor(sampleRate / 2)));
    // Asked values outside what the rate can measure may make the two limits cross; the caller's
    // options are then returned whole, not half fitted.
    if (fitted.rangeHighHz <= fitted.rangeLowHz) return options;
    // Three periods at 100 Hz need 30 ms: a 20 ms setting grows to 30 and a 40 ms one stays. The
    // transform's length caps only this needed length, never a longer setting.
    const double neededMs = 1000.0 * kCheckPitchPeriods / lowest;
    const double longestMs = 1000.0 * (kLargestPitchTransform - 1) / sampleRate;
    fitted.windowMs = std::max(options.windowMs, std::min(neededMs, longestMs));
    return fitted;
}

std::vector<int> VoiceQualityRowsInUse(const CLarkspurDoc& doc) {
    std::vector<int> rows;
    const CellTable& table = doc.table;
    // The break at the first differing column lists each row at most once, and the outer loop
    // keeps the list in ascending row order. A table without columns yields an empty list.
    for (int row = kClassicParameterCount; row < kParameterCount; ++row) {
        const double factory =
            doc.currentChannel.parameters[static_cast<std::size_t>(row)].defaultValue;
        for (int c = 0; c < table.ColumnCount(); ++c) {
            if (table.GetCellValue(c, row) != factory) {
                rows.push_back(row);
                break;
            }
        }
    }
    return rows;
}

std::vector<CheckedColumn> AskedColumns(const CLarkspurDoc& doc,
                                        const std::vector<int>& voiceQualityRows) {
    const int columns = doc.table.ColumnCount();
    std::vector<CheckedColumn> out(static_cast<std::size_t>(columns));
    // The order follows kCheckedTracks, so index k means the same track in asked, measured and the
    // summaries.
    const int rows[4] = {CellTable::FindParameterRow("f0"), CellTable::FindParameterRow("f1"),
                         CellTable::FindParameterRow("f2"), CellTable::FindParameterRow("f3")};
    const int av = CellTable::FindParameterRow("av");
    for (int c = 0; c < columns; ++c) {
        CheckedColumn& column = out[static_cast<std::size_t>(c)];
        column.column = c;
        column.timeMs = static_cast<double>(c) * doc.currentChannel.intervalMs;
        column.voiced = doc.table.GetCellValue(c, av) > kCheckVoicedAv;
        for (int k = 0; k < 4; ++k) {
            const double value = doc.table.GetCellValue(c, rows[k]);
            // Only track 0 needs converting, from tenths: 1200 in the table is 120 Hz. The formant
            // rows are taken as they stand.
            column.asked[static_cast<std::size_t>(k)] = k == 0 ? F0HzFromUnits(value) : value;
        }
        // Values are stored by position in voiceQualityRows, not by row number; the report looks
        // them up by that same index.
        for (const int row : voiceQualityRows)
            column.voiceQuality.push_back(doc.table.GetCellValue(c, row));
    }
    return out;
}

// Appends to columnsOverTenPercent without clearing it, so it expects tracks that are still fresh.
void SummarizeCheck(StimulusCheck& check) {
    for (std::size_t k = 0; k < 4; ++k) {
        std::vector<double> hz, percent;
        TrackErrorSummary& summary = check.tracks[k];
        for (const CheckedColumn& column : check.columns) {
            // The test on asked also keeps the percentage below from dividing by zero.
            if (!column.voiced || column.measured[k] <= 0 || column.asked[k] <= 0) continue;
            const double error = std::fabs(column.measured[k] - column.asked[k]);
            hz.push_back(error);
            percent.push_back(100.0 * error / column.asked[k]);
            // Strictly above the limit: for an asked 500 Hz, a measured 560 is 12 % off and
            // listed, while 550 is exactly 10 % and not.
            if (percent.back() > kCheckErrorListedPercent) {
                summary.columnsOverTenPercent.push_back(column.column);
            }
        }
        summary.compared = static_cast<int>(hz.size());
        // The two medians are taken independently, so they need not come from the same column.
        summary.medianErrorHz = MedianInPlace(hz);
        summary.medianErrorPercent = MedianInPlace(percent);
    }
}

StimulusCheck CheckStimulus(const CLarkspurDoc& doc, int threads, ProgressSink* progress,
                            WorkerPool* pool) {
    StimulusCheck check;
    check.voiceQualityRows = VoiceQualityRowsInUse(doc);
    check.columns = AskedColumns(doc, check.voiceQualityRows);
    for (const CheckedColumn& column : check.columns) check.voicedColumns += column.voiced;
    const AnalysisSignal signal(SignalView::Of(doc.currentChannel), pool);
    const auto columns = static_cast<int>(check.columns.size());

    PitchOptions pitchOptions = CheckPitchOptions(PitchOptionsFrom(doc.settings), check.columns,
                                                  signal.Analysed().sampleRate);
    pitchOptions.threads = threads;
    pitchOptions.pool = pool;
    PitchTrack pitch;
    check.pitchMeasured = MeasurePitchTrack(signal, doc.currentChannel.intervalMs, pitchOptions,
                                            PitchRules::SpectrogramPane, pitch, progress)
                              .IsDone();
    SpectrogramOptions spectrogramOptions = SpectrogramOptionsFrom(doc.settings);
    spectrogramOptions.showFormants = true;
    spectrogramOptions.threads = threads;
    spectrogramOptions.pool = pool;
    Spectrogram picture;
    // The order of the tests matters: an empty table never asks for a picture of no columns, and
    // formantsReady is read only after a successful measurement.
    check.formantsMeasured =
        columns > 0 &&
        MeasureSpectrogram(signal, spectrogramOptions, columns, SpectrogramRows(kCheckPaneHeight),
                           picture, progress) &&
        picture.formantsReady;

    for (CheckedColumn& column : check.columns) {
        const auto i = static_cast<std::size_t>(column.column);
        // The size tests allow for tracks shorter than the table; columns beyond their end keep 0.
        // Formants count from 0, so track 1 (f1) reads entry 0.
        if (check.pitchMeasured && i < pitch.f0.size()) column.measured[0] = pitch.f0[i];
        if (check.formantsMeasured && i < picture.formants.size()) {
            for (std::size_t k = 1; k < 4; ++k) column.measured[k] = picture.formants[i][k - 1];
        }
    }
    SummarizeCheck(check);
    return check;
}

}  // namespace larkspur
