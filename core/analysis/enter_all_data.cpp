/*
 * Turns the tracing pane's analyses into table rows by way of the slots, integer tracks that serve
 * as the working store. Formants come first: resampled from pixel columns to table columns, rid of
 * jumps, filled and averaged. F0 follows, then the amplitudes, which are looked up at the cleaned
 * formant frequencies still in the slots and so cannot be taken earlier. The cleaning functions
 * work in place on a track's first n entries and treat 0 as no value, so their order matters:
 * outliers become gaps, and gaps are filled before averaging.
 */
#include "analysis/enter_all_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "synthesis/parameter_set.h"

namespace larkspur {

namespace {

constexpr int kFormantCount = 5;
constexpr double kAmplitudeScaleDb = 90.0;

int& Entry(std::vector<int>& track, int i) {
    return track[static_cast<std::size_t>(i)];
}

// Step 2: the formants of every pixel column go to the table column under it; a later pixel
// column overwrites an earlier one.
void TakeFormants(const TracingAnalysis& analysis, TrackSlots& slots, int columnCount) {
    const int width = analysis.spectrogram.columns;
    if (width <= 0) return;
    for (int k = 1; k <= kFormantCount; ++k) {
        std::vector<int>& track = slots.values[static_cast<std::size_t>(kSlotF1 + k - 1)];
        for (int j = 0; j < width; ++j) {
            // With 100 table columns under 250 pixel columns, j = 0, 1, 2 all land on column 0 and
            // j = 2 stays; with fewer pixel columns than table columns, the columns skipped keep
            // what the slot held.
            const auto c = static_cast<int>(static_cast<double>(columnCount) / width * j);
            if (c < 0 || c >= static_cast<int>(track.size())) continue;
            Entry(track, c) =
                analysis.spectrogram
                    .formants[static_cast<std::size_t>(j)][static_cast<std::size_t>(k - 1)];
        }
    }
}

// Step 4: F0 in whole hertz per table column, unvoiced columns filled from the right.
void TakePitch(const TracingAnalysis& analysis, TrackSlots& slots, int columnCount) {
    std::vector<int>& track = slots.values[kSlotF0];
    const std::vector<double>& pitch = analysis.pitch.f0;
    for (int c = 0; c < columnCount; ++c) {
        const bool have = analysis.pitch.ready && static_cast<std::size_t>(c) < pitch.size();
        Entry(track, c) = have ? SaturatingTrunc(pitch[static_cast<std::size_t>(c)]) : 0;
    }
    // Unvoiced columns after the last voiced one stay 0, but are marked as filled too.
    FillGapsFromRight(track, columnCount, &slots.marks[kSlotF0]);
}

// Step 7: the amplitude of a formant is the spectrogram level at its frequency, on 0 ... 90.
void TakeAmplitudes(const TracingAnalysis& analysis, TrackSlots& slots, int columnCount) {
    const Spectrogram& picture = analysis.spectrogram;
    const int width = picture.columns;
    const int rows = picture.rows;
    if (width <= 0 || analysis.formantTopHz <= 0) return;
    for (int k = 1; k <= kFormantCount; ++k) {
        const std::vector<int>& formant = slots.values[static_cast<std::size_t>(kSlotF1 + k - 1)];
        std::vector<int>& amplitude = slots.values[static_cast<std::size_t>(kSlotA1f + k - 1)];
        for (int j = 0; j < width; ++j) {
            // Multiplied in 64 bits before the division, so a long picture cannot overflow the
            // product.
            const auto c = static_cast<int>(static_cast<long long>(j) * columnCount / width);
            if (c >= static_cast<int>(amplitude.size())) continue;
            // The picture row of the formant: 500 Hz under a 5000 Hz top with 256 rows gives 25.6,
            // hence row 25. Row 0, as for a missing formant, leaves the amplitude 0.
            const int y =
                SaturatingTrunc(static_cast<double>(formant[static_cast<std::size_t>(c)]) * rows /
                                analysis.formantTopHz);
            Entry(amplitude, c) = 0;
            if (y > 0) {
                Entry(amplitude, c) = SpectrogramValueAt(
                    picture, 0, 0, width, rows, analysis.dynamicRangeDb, kAmplitudeScaleDb, j, y);
            }
        }
    }
}

void WriteSlot(TrackTable& table, const TrackSlots& slots, int slot, int columnCount, int factor) {
    const int row = SlotRow(slot);
    if (row < 0) return;
    const std::vector<int>& track = slots.values[static_cast<std::size_t>(slot)];
    for (int c = 0; c < columnCount; ++c) {
        table.SetCellValue(c, row,
                           static_cast<double>(track[static_cast<std::size_t>(c)]) * factor);
    }
}

}  // namespace

void RemoveOutliers(std::vector<int>& track, int n, int threshold) {
    if (n < 3) return;
    // Judging against a copy keeps an entry zeroed here from making its right neighbour look like
    // a jump.
    const std::vector<int> before(track.begin(), track.begin() + n);
    for (int i = 1; i <= n - 2; ++i) {
        const auto x = [&](int k) {
            return static_cast<long long>(before[static_cast<std::size_t>(k)]);
        };
        // Both neighbours must be near, so a spike takes the entries beside it along: 500 520 900
        // 510 505 with threshold 50 becomes 500 0 0 0 505. A difference equal to the threshold
        // also removes.
        const bool keep =
            std::llabs(x(i - 1) - x(i)) < threshold && std::llabs(x(i + 1) - x(i)) < threshold;
        if (!keep) Entry(track, i) = 0;
    }
}

void FillGapsFromRight(std::vector<int>& track, int n, std::vector<int>* marks) {
    // Scanning from the right carries the nearest later value: 0 120 0 0 130 0 becomes 120 120 130
    // 130 130 0.
    int next = 0;
    for (int i = n - 1; i >= 0; --i) {
        if (Entry(track, i) != 0) {
            next = Entry(track, i);
            continue;
        }
        Entry(track, i) = next;
        if (marks != nullptr) (*marks)[static_cast<std::size_t>(i)] = 1;
    }
}

void MovingAverageFour(std::vector<int>& track, int n) {
    if (n < 9) return;
    for (int j = 4; j <= n - 5; ++j) {
        long long sum = 0;
        int counter = 4;
        // Entries j-2 and j-1 already hold averages. Integer halving means two zeros are needed to
        // add one entry: counter 5 still ends the window at j+1, counter 6 at j+2.
        for (int m = j - 2; m < j + counter / 2 && m < n; ++m) {
            if (Entry(track, m) == 0) {
                // An all-zero window ends after seven entries with counter 11, so this exit is
                // reached only for n of 9 or 10.
                if (++counter > n) return;  // nothing left to average over
            } else {
                sum += Entry(track, m);
            }
        }
        Entry(track, j) = static_cast<int>(sum / 4);
    }
}

void MovingAverageTen(std::vector<int>& track, int n) {
    for (int t = 5; t <= n - 6; ++t) {
        long long sum = 0;
        // The five entries before t are already averaged, so smoothing reaches further back than
        // ten columns.
        for (int m = t - 5; m <= t + 4; ++m) sum += Entry(track, m);
        Entry(track, t) = static_cast<int>(sum / 10);
    }
}

EnterAllDataOutcome EnterAllData(TrackTable& table, const TracingAnalysis& analysis,
                                 TrackSlots& slots) {
    if (!analysis.showFormants) return EnterAllDataOutcome::FormantTrackingOff;
    // The length comes from the F0 slot alone, so every other slot used here must hold at least n
    // entries.
    const int n = std::min(table.ColumnCount(), static_cast<int>(slots.values[kSlotF0].size()) - 2);
    if (n < 0) return EnterAllDataOutcome::Written;

    TakeFormants(analysis, slots, n);
    for (int k = 1; k <= kFormantCount; ++k) {
        std::vector<int>& track = slots.values[static_cast<std::size_t>(kSlotF1 + k - 1)];
        RemoveOutliers(track, n, OutlierThreshold(k));
        FillGapsFromRight(track, n);
        MovingAverageFour(track, n);
    }
    TakePitch(analysis, slots, n);

    WriteSlot(table, slots, kSlotF0, n, kF0UnitsPerHertz);
    table.ClampAllCells();
    for (int k = 0; k < kFormantCount; ++k) WriteSlot(table, slots, kSlotF1 + k, n, 1);
    table.ClampAllCells();

    // Without a ready spectrogram the amplitude slots are written back below as they stand,
    // unsmoothed.
    if (analysis.spectrogram.ready && analysis.showFormants) {
        TakeAmplitudes(analysis, slots, n);
        // The computed amplitudes jump with every formant-frequency step; a 10-point average
        // gives level tracks that synthesize without clicks.
        for (int k = 0; k < kFormantCount; ++k) {
            MovingAverageTen(slots.values[static_cast<std::size_t>(kSlotA1f + k)], n);
        }
    }
    for (int k = 0; k < kFormantCount; ++k) WriteSlot(table, slots, kSlotA1f + k, n, 1);
    table.ClampAllCells();
    table.MarkChanged();
    return EnterAllDataOutcome::Written;
}

}  // namespace larkspur
