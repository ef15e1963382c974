#pragma once
// Which KlattGrid tier each table row is, in one table: a tier is named by its path in the
// KlattGrid ("phonation/pitch", "oral_formants/formants/2").

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace larkspur {

enum class GridUnit {
    Same,         // the same number in both
    Hertz,        // hertz there, tenths of a hertz here (f0)
    Amplitude,    // Praat's dB lie kGridAmplitudeOffset above this program's
    Aspiration,   // Praat's dB lie kGridAspirationOffset above ah
    Breathiness,  // Praat's dB SPL, atu here relative to the column's av
    OpenPhase,    // a fraction of the period there; here samples at the rate for the classic
                  // pulse (ss 0), percent of the period for the other source models (oq)
    Percent,      // a fraction there, percent here (flutter, double pulsing)
    Tilt          // dB down at 3000 Hz there, the tilt filter's decay steps here (tl)
};

// A Praat voicing of 90 dB sounds as loud as a voicing of 60 here.
inline constexpr double kGridAmplitudeOffset = 30;

struct GridTier {
    std::string_view path;
    int row;
    GridUnit unit;
};

// The tiers this program writes after the gain tier, where Praat stops reading: the rows a
// KlattGrid has no tier for, so that a table comes back from its own KlattGrid whole.
inline constexpr std::string_view kSourceModelTier = "larkspur_source_model";
inline constexpr std::string_view kSpeedQuotientTier = "larkspur_speed_quotient";

// Every tier that has a row here.
std::span<const GridTier> GridTiers();

// The entry of a tier path; nothing for a tier without a row here.
std::optional<GridTier> FindGridTier(std::string_view path);

}  // namespace larkspur
