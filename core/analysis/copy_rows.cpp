/*
 * Writes analysis results into parameter rows of a track table, then refines them by synthesizing
 * that table and comparing the copy with the recording. The plain writers look a row up by its
 * symbol and change nothing where the lookup fails. The two correcting functions work in a loop
 * through the table: cells go into a synthesis, the copy is measured, and the difference from the
 * recording goes back into the cells. The table must therefore already hold the formants and
 * source amplitudes that a correction starts from.
 */
#include "analysis/copy_rows.h"

#include <algorithm>
#include <cmath>

#include "analysis/copy_levels.h"
#include "analysis/track_table.h"
#include "document/cell_table.h"
#include "document/channels.h"

namespace larkspur {

namespace {

constexpr const char* kFormantRows[] = {"f1", "f2", "f3", "f4"};

}  // namespace

void WriteTableRow(TrackTable& table, const char* symbol, const std::vector<int>& values,
                   int factor) {
    const int row = CellTable::FindParameterRow(symbol);
    if (row < 0) return;
    for (std::size_t c = 0; c < values.size(); ++c) {
        table.SetCellValue(static_cast<int>(c), row, static_cast<double>(values[c]) * factor);
    }
}

// A formant whose row is not found gets 0 as its limit.
FormantQuad HighestFormants(const CChannels& channel) {
    FormantQuad highest{};
    for (std::size_t k = 0; k < highest.size(); ++k) {
        const int row = CellTable::FindParameterRow(kFormantRows[k]);
        highest[k] = row >= 0 ? channel.parameters[static_cast<std::size_t>(row)].maximum : 0;
    }
    return highest;
}

void WriteFormantRows(TrackTable& table, const std::vector<FormantQuad>& tracks) {
    const int columns = std::min(table.ColumnCount(), static_cast<int>(tracks.size()));
    const int f5Row = CellTable::FindParameterRow("f5");
    for (int c = 0; c < columns; ++c) {
        const FormantQuad& f = tracks[static_cast<std::size_t>(c)];
        for (std::size_t k = 0; k < f.size(); ++k) {
            const int row = CellTable::FindParameterRow(kFormantRows[k]);
            if (f[k] > 0 && row >= 0) table.SetCellValue(c, row, std::round(f[k]));
        }
        // F5 is only ever raised: with F4 at 3600, an f5 cell of 3750 becomes 3850, while one of
        // 4000 stays.
        if (f5Row >= 0 && f[3] > 0 && table.CellValue(c, f5Row) < f[3] + kFormantGapHz) {
            table.SetCellValue(c, f5Row, std::round(f[3] + kFormantGapHz));
        }
    }
}

void WriteBandwidthRows(TrackTable& table, const std::vector<FormantQuad>& bandwidths) {
    constexpr const char* kRows[kCopyBandwidths] = {"b1", "b2", "b3"};
    const int columns = std::min(table.ColumnCount(), static_cast<int>(bandwidths.size()));
    for (std::size_t k = 0; k < kCopyBandwidths; ++k) {
        const int row = CellTable::FindParameterRow(kRows[k]);
        for (int c = 0; c < columns && row >= 0; ++c) {
            const double b = bandwidths[static_cast<std::size_t>(c)][k];
            // This test has to come before the clamp, which would turn a 0 (no measurement) into
            // the lowest bandwidth and overwrite the cell.
            if (b <= 0) continue;
            table.SetCellValue(
                c, row, std::round(std::clamp(b, kCopyBandwidthLowestHz, kCopyBandwidthHighestHz)));
        }
    }
}

void CorrectFormantsBySynthesis(TrackTable& table, const CChannels& channel,
                                const std::vector<FormantQuad>& target,
                                const std::vector<bool>& analysed,
                                const std::vector<bool>& voiced) {
    const int columns = table.ColumnCount();
    // One synthesis, made before any cell changes, serves all the corrected formants, so their
    // differences refer to the same copy.
    const SynthesizedTable copy = SynthesizeTrackTable(table, channel);
    if (copy.samplesPerColumn < 1) return;
    const double columnMs = 1000.0 * copy.samplesPerColumn / copy.rate;
    const std::vector<FormantQuad> found = CopyFormantTracks(
        copy.samples, copy.rate, columns, columnMs, analysed, HighestFormants(channel));
    const std::size_t n = std::min({target.size(), found.size(), voiced.size()});
    for (std::size_t k = 0; k < kCorrectedFormants; ++k) {
        // 0 marks a column without a correction, which the median passes over.
        std::vector<double> miss(static_cast<std::size_t>(columns), 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            if (!voiced[i] || target[i][k] <= 0 || found[i][k] <= 0) continue;
            // With a target of 500 Hz and 540 Hz found in the copy, the difference is -40, and a
            // cell at 500 moves to 460.
            const double difference = target[i][k] - found[i][k];
            // Exact agreement is a real measurement and must count in the median, so it is stored
            // as a tiny nonzero value, too small to shift a whole-hertz cell.
            miss[i] = difference != 0 ? difference : 1e-9;
        }
        MedianSmooth(miss, kFormantCorrectionWidth);
        const int row = CellTable::FindParameterRow(kFormantRows[k]);
        for (int c = 0; c < columns && row >= 0; ++c) {
            const double m = miss[static_cast<std::size_t>(c)];
            if (m != 0) table.SetCellValue(c, row, std::round(table.CellValue(c, row) + m));
        }
    }
    // The differences are added without regard to the cells' limits, so the clamp comes last.
    table.ClampAllCells();
}

void MatchSourceLevels(TrackTable& table, const CChannels& channel,
                       std::span<const double> recordedDb, SourceAmplitudes& amplitudes, int floor,
                       int maximum, int rounds) {
    std::vector<bool> voiced(amplitudes.av.size());
    // Voicing is fixed before the first round, so a column keeps its role while its amplitudes
    // change.
    for (std::size_t i = 0; i < voiced.size(); ++i) voiced[i] = amplitudes.av[i] > 0;
    const std::vector<double> recorded = SmoothLevelsDb(recordedDb);
    for (int round = 0; round < rounds; ++round) {
        // Each round hears the rows written by the one before; the first hears the table as the
        // caller left it, so the amplitudes must already be written there.
        const std::vector<double> synthesized = SynthesizedColumnLevelsDb(table, channel);
        CorrectVoicedAv(amplitudes.av, synthesized, recorded, voiced, floor, maximum);
        CorrectNoiseAmplitudes(amplitudes.ah, amplitudes.af, synthesized, recorded, voiced, floor,
                               maximum);
        WriteTableRow(table, "av", amplitudes.av, 1);
        WriteTableRow(table, "ah", amplitudes.ah, 1);
        WriteTableRow(table, "af", amplitudes.af, 1);
    }
}

}  // namespace larkspur
