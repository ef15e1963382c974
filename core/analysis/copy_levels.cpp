/*
 * Renders a parameter table through a Klatt engine, measures how loud each column comes out, and
 * shifts amplitude rows towards the recording's levels. SynthesizedColumnLevelsDb runs the whole
 * path: SynthesizeTrackTable, the block level of each column, then SmoothLevelsDb. The two Correct
 * functions take finished levels, so another round needs a new synthesis first. Both judge a
 * column's excess against the voiced columns' median, which keeps noise and voice on one scale.
 */
#include "analysis/copy_levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "analysis/copy_synthesis.h"
#include "analysis/track_table.h"
#include "common/median.h"
#include "common/saturating_trunc.h"
#include "document/channels.h"
#include "synthesis/klatt_engine.h"
#include "synthesis/synthesis_setup.h"

namespace larkspur {

namespace {

// The column length in seconds and the engine's frame length both come from this count, so a
// recording measured on that grid lines up with the rendered columns.
std::int32_t SamplesPerColumn(const CChannels& channel) {
    return static_cast<std::int32_t>(
        SamplesPerFrame(SynthesisRateFor(channel.parameters), channel.intervalMs));
}

}  // namespace

double SynthesizedColumnSeconds(const CChannels& channel) {
    return static_cast<double>(SamplesPerColumn(channel)) / SynthesisRateFor(channel.parameters);
}

SynthesizedTable SynthesizeTrackTable(const TrackTable& table, const CChannels& channel) {
    SynthesizedTable out;
    const int columns = std::max(0, table.ColumnCount());
    KlattState state =
        SynthesisSetUp(channel.parameters, channel.cascadeParallel, SamplesPerColumn(channel));
    out.rate = state.sampleRate;
    // The rate is already set here, but samplesPerColumn stays 0, which callers test before they
    // use the samples.
    if (state.samplesPerFrame < 1) return out;
    out.samplesPerColumn = state.samplesPerFrame;
    CKlattEngine engine;
    engine.Initialize(state);
    std::array<std::int32_t, kParameterCount> frame{};
    std::vector<std::int32_t> output(static_cast<std::size_t>(state.samplesPerFrame));
    out.samples.reserve(output.size() * static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < kParameterCount; ++r) {
            frame[static_cast<std::size_t>(r)] =
                SaturatingTrunc<std::int32_t>(table.CellValue(c, r));
        }
        // The same engine and state pass through the columns in order, since a column's sound can
        // depend on the one before it.
        engine.SynthesizeFrame(state, frame.data(), output.data());
        out.samples.insert(out.samples.end(), output.begin(), output.end());
    }
    return out;
}

std::vector<double> SynthesizedColumnLevelsDb(const TrackTable& table, const CChannels& channel) {
    const SynthesizedTable synthesis = SynthesizeTrackTable(table, channel);
    std::vector<double> levels(static_cast<std::size_t>(std::max(0, table.ColumnCount())), 0.0);
    const auto perColumn = static_cast<std::size_t>(synthesis.samplesPerColumn);
    // With 0 samples per column the levels stay 0, still one per column. Otherwise each subspan is
    // in range, because the synthesis appends exactly perColumn samples for each column.
    for (std::size_t c = 0; c < levels.size() && perColumn > 0; ++c) {
        levels[c] = BlockLevelDb(
            std::span<const double>(synthesis.samples).subspan(c * perColumn, perColumn));
    }
    return SmoothLevelsDb(levels);
}

std::vector<double> SmoothLevelsDb(std::span<const double> levels) {
    const int half = kLevelSmoothingReach;
    const auto n = static_cast<int>(levels.size());
    std::vector<double> out(levels.size(), 0.0);
    for (int i = 0; i < n; ++i) {
        double power = 0;
        int count = 0;
        for (int j = std::max(0, i - half); j <= std::min(n - 1, i + half); ++j) {
            // The mean is taken on power, not on dB: levels of 60, 60 and 0 give (10^6 + 10^6 + 0)
            // / 3, or about 58.2 dB, where a mean of the dB values would give 40.
            power += levels[static_cast<std::size_t>(j)] > 0
                         ? std::pow(10.0, levels[static_cast<std::size_t>(j)] / 10)
                         : 0.0;
            ++count;
        }
        out[static_cast<std::size_t>(i)] = power > 1 ? 10 * std::log10(power / count) : 0.0;
    }
    return out;
}

namespace {

// The median of synthesized - recorded over the columns where `use` is true; false when none.
bool MedianExcess(std::span<const double> synthesizedDb, std::span<const double> recordedDb,
                  const std::vector<bool>& use, double& median) {
    const std::size_t n = std::min({synthesizedDb.size(), recordedDb.size(), use.size()});
    std::vector<double> excess;
    for (std::size_t i = 0; i < n; ++i) {
        if (use[i]) excess.push_back(synthesizedDb[i] - recordedDb[i]);
    }
    // The median is left untouched here, which CorrectNoiseAmplitudes relies on to keep its
    // typical excess of 0.
    if (excess.empty()) return false;
    median = MedianInPlace(excess);
    return true;
}

void CorrectAmplitude(int& amplitude, double excess, double typical, int floor, int maximum) {
    // A column louder than typical goes down: amplitude 50 with excess 4 and typical 1 gives 50 -
    // 0.7 x 3 = 47.9, rounded to 48. std::clamp needs floor <= maximum.
    const double corrected = amplitude - kLevelMatchStep * (excess - typical);
    amplitude = static_cast<int>(
        std::clamp(std::lround(corrected), static_cast<long>(floor), static_cast<long>(maximum)));
}

}  // namespace

void CorrectVoicedAv(std::vector<int>& av, std::span<const double> synthesizedDb,
                     std::span<const double> recordedDb, const std::vector<bool>& voiced, int floor,
                     int maximum) {
    const std::size_t n =
        std::min({av.size(), synthesizedDb.size(), recordedDb.size(), voiced.size()});
    double typical = 0;
    if (!MedianExcess(synthesizedDb, recordedDb, voiced, typical)) return;
    for (std::size_t i = 0; i < n; ++i) {
        if (voiced[i]) {
            CorrectAmplitude(av[i], synthesizedDb[i] - recordedDb[i], typical, floor, maximum);
        }
    }
}

void CorrectNoiseAmplitudes(std::vector<int>& ah, std::vector<int>& af,
                            std::span<const double> synthesizedDb,
                            std::span<const double> recordedDb, const std::vector<bool>& voiced,
                            int floor, int maximum) {
    const std::size_t n =
        std::min({ah.size(), af.size(), synthesizedDb.size(), recordedDb.size(), voiced.size()});
    std::vector<bool> noise(n);
    // A column with neither ah nor af is not noise: correcting it could lift a silent column to
    // floor.
    for (std::size_t i = 0; i < n; ++i) noise[i] = !voiced[i] && (ah[i] > 0 || af[i] > 0);
    // Without voice nothing sets the copy's scale: it takes the recording's own level.
    double typical = 0;
    MedianExcess(synthesizedDb, recordedDb, voiced, typical);
    for (std::size_t i = 0; i < n; ++i) {
        if (!noise[i]) continue;
        // Where both are above 0, only af moves and ah keeps its value.
        int& amplitude = af[i] > 0 ? af[i] : ah[i];
        CorrectAmplitude(amplitude, synthesizedDb[i] - recordedDb[i], typical, floor, maximum);
    }
}

}  // namespace larkspur
