/*
 * Holds the fixed correspondence between KlattGrid tier paths and this program's table rows,
 * together with the unit rule that belongs to each pair. The same table serves both ways of
 * working: a caller can walk the whole list in its order, or look up the entry of a path it has
 * met. The table is a compile-time constant and nothing here changes it, so neither access needs
 * any setup or order of calls.
 */
#include "document/klattgrid_tiers.h"

#include <array>

#include "synthesis/parameter_set.h"

namespace larkspur {

namespace {

// A path, its row and its unit stand in one entry, so a change of unit here changes the meaning of
// the numbers exchanged for that row. With Hertz, for example, a pitch of 120 in the grid is 1200
// in the f0 row. No path and no row is entered twice.
constexpr std::array kTiers = {
    GridTier{"phonation/pitch", kF0, GridUnit::Hertz},
    GridTier{"phonation/flutter", kFl, GridUnit::Percent},
    GridTier{"phonation/voicingAmplitude", kAv, GridUnit::Amplitude},
    GridTier{"phonation/doublePulsing", kDi, GridUnit::Percent},
    GridTier{"phonation/openPhase", kOq, GridUnit::OpenPhase},
    GridTier{"phonation/spectralTilt", kTl, GridUnit::Tilt},
    GridTier{"phonation/aspirationAmplitude", kAh, GridUnit::Aspiration},
    GridTier{"phonation/breathinessAmplitude", kAtu, GridUnit::Breathiness},
    GridTier{"oral_formants/formants/1", kF1, GridUnit::Same},
    GridTier{"oral_formants/formants/2", kF2, GridUnit::Same},
    GridTier{"oral_formants/formants/3", kF3, GridUnit::Same},
    GridTier{"oral_formants/formants/4", kF4, GridUnit::Same},
    GridTier{"oral_formants/formants/5", kF5, GridUnit::Same},
    GridTier{"oral_formants/formants/6", kF6, GridUnit::Same},
    GridTier{"oral_formants/formants/7", kF7, GridUnit::Same},
    GridTier{"oral_formants/formants/8", kF8, GridUnit::Same},
    GridTier{"oral_formants/bandwidths/1", kB1, GridUnit::Same},
    GridTier{"oral_formants/bandwidths/2", kB2, GridUnit::Same},
    GridTier{"oral_formants/bandwidths/3", kB3, GridUnit::Same},
    GridTier{"oral_formants/bandwidths/4", kB4, GridUnit::Same},
    GridTier{"oral_formants/bandwidths/5", kB5, GridUnit::Same},
    GridTier{"oral_formants/bandwidths/6", kB6, GridUnit::Same},
    GridTier{"oral_formants/bandwidths/7", kB7, GridUnit::Same},
    GridTier{"oral_formants/bandwidths/8", kB8, GridUnit::Same},
    GridTier{"nasal_formants/formants/1", kFnp, GridUnit::Same},
    GridTier{"nasal_formants/bandwidths/1", kBnp, GridUnit::Same},
    GridTier{"nasal_antiformants/formants/1", kFnz, GridUnit::Same},
    GridTier{"nasal_antiformants/bandwidths/1", kBnz, GridUnit::Same},
    GridTier{"oral_formants_amplitudes/1", kA1f, GridUnit::Same},
    GridTier{"oral_formants_amplitudes/2", kA2f, GridUnit::Same},
    GridTier{"oral_formants_amplitudes/3", kA3f, GridUnit::Same},
    GridTier{"oral_formants_amplitudes/4", kA4f, GridUnit::Same},
    GridTier{"oral_formants_amplitudes/5", kA5f, GridUnit::Same},
    GridTier{"oral_formants_amplitudes/6", kA6f, GridUnit::Same},
    GridTier{"oral_formants_amplitudes/7", kA7f, GridUnit::Same},
    GridTier{"oral_formants_amplitudes/8", kA8f, GridUnit::Same},
    GridTier{"nasal_formants_amplitudes/1", kAnv, GridUnit::Same},
    GridTier{"tracheal_formants/formants/1", kFtp, GridUnit::Same},
    GridTier{"tracheal_formants/bandwidths/1", kBtp, GridUnit::Same},
    GridTier{"tracheal_antiformants/formants/1", kFtz, GridUnit::Same},
    GridTier{"tracheal_antiformants/bandwidths/1", kBtz, GridUnit::Same},
    GridTier{"delta_formants/formants/1", kDf1, GridUnit::Same},
    GridTier{"delta_formants/bandwidths/1", kDb1, GridUnit::Same},
    GridTier{"frication/fricationAmplitude", kAf, GridUnit::Amplitude},
    GridTier{"frication/bypass", kAb, GridUnit::Amplitude},
    GridTier{kSourceModelTier, kSs, GridUnit::Same},
    GridTier{kSpeedQuotientTier, kSq, GridUnit::Same},
};

}  // namespace

std::span<const GridTier> GridTiers() {
    // The span refers to static storage and can be kept for the life of the program.
    return kTiers;
}

// Compares whole paths exactly, letter case included, so a parent such as "phonation" finds
// nothing.
std::optional<GridTier> FindGridTier(std::string_view path) {
    for (const GridTier& tier : kTiers) {
        // The caller gets a copy, whose path still points at the table's string literal.
        if (tier.path == path) return tier;
    }
    // An unknown path is an ordinary result here and not an error; the caller decides what to do
    // with it.
    return std::nullopt;
}

}  // namespace larkspur
