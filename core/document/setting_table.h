#pragma once
// Every option of Settings but the colours, described once: its name in the configuration
// listing, where and how the configuration file keeps it, its factory value, the values it may
// take, and what the option dialogs' "Defaults" buttons give where that is not the factory value.
// The Settings record's defaults, the configuration file's reading, writing and block patches,
// the `larkspur-cli config show` listing and the option dialogs' defaults and range checks are
// all derived from kSettingTable.
//
// Everything here is a compile-time constant: any thread may read it at any time, and nothing
// in this header throws.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "document/settings.h"

namespace larkspur {

// How the configuration file stores an option: as a 32-bit integer (a flag as 1 or 0) or as a
// 64-bit double (an integer option kept as a double is cut toward zero when read).
enum class StoredAs { Int32, Double };

// The offset of an option the configuration file does not keep.
inline constexpr std::size_t kNotStored = std::numeric_limits<std::size_t>::max();

struct SettingDescription {
    std::string_view key;  // the option's name in the configuration listing
    std::size_t offset;    // its byte offset in the configuration file, or kNotStored
    StoredAs storedAs;
    // The Settings member: exactly one of the three is set.
    std::int32_t Settings::*integer = nullptr;
    bool Settings::*flag = nullptr;
    double Settings::*real = nullptr;
    // The factory value; for the options that follow the sample rate, the value at
    // kConstructionSampleRate. A flag's is 1 or 0.
    double factory = 0;
    // The values the option may take, low and high included; the option dialogs refuse what
    // lies outside for the fields they check (analysis_options.h).
    double low = 0;
    double high = 0;
    // What the dialog's "Defaults" button sets, when it differs from the factory value.
    std::optional<double> dialogDefault;

    constexpr bool IsStored() const { return offset != kNotStored; }
    constexpr std::size_t StoredSize() const { return storedAs == StoredAs::Double ? 8 : 4; }
    constexpr double DialogDefault() const { return dialogDefault.value_or(factory); }
    constexpr SettingDescription WithDialogDefault(double value) const {
        SettingDescription copy = *this;
        copy.dialogDefault = value;
        return copy;
    }
};

namespace setting_rows {

constexpr double kIntLow = std::numeric_limits<std::int32_t>::min();
constexpr double kIntHigh = std::numeric_limits<std::int32_t>::max();

constexpr SettingDescription Int(std::string_view key, std::size_t offset,
                                 std::int32_t Settings::*member, double factory, double low,
                                 double high) {
    return {key, offset, StoredAs::Int32, member, nullptr, nullptr, factory, low, high, {}};
}
// An integer option the file keeps as a double.
constexpr SettingDescription IntInDouble(std::string_view key, std::size_t offset,
                                         std::int32_t Settings::*member, double factory, double low,
                                         double high) {
    return {key, offset, StoredAs::Double, member, nullptr, nullptr, factory, low, high, {}};
}
constexpr SettingDescription Flag(std::string_view key, std::size_t offset, bool Settings::*member,
                                  bool factory) {
    return {key, offset, StoredAs::Int32, nullptr, member, nullptr, factory ? 1.0 : 0.0, 0, 1, {}};
}
constexpr SettingDescription Real(std::string_view key, std::size_t offset,
                                  double Settings::*member, double factory, double low,
                                  double high) {
    return {key, offset, StoredAs::Double, nullptr, nullptr, member, factory, low, high, {}};
}

}  // namespace setting_rows

// In the order of their offsets; the two FFT/LPC layouts, which the file does not keep, last.
inline constexpr auto kSettingTable = [] {
    using namespace setting_rows;
    using S = Settings;
    constexpr double rate = kConstructionSampleRate;
    return std::array{
        // FFT/LPC window, bytes 27536 to 27611, and the stored-only slot after them.
        Int("fftWindowIndex", 27536, &S::fftWindowIndex, 3, 0, 8),  // points = 32 * 2^index
        Int("fftWindowPoints", 27540, &S::fftWindowPoints, 256, 32, 8192),
        Int("fftAppliedWindowMs", 27544, &S::fftAppliedWindowMs, AppliedWindowMsFor(rate), 0, 1000),
        Int("fftStepMs", 27548, &S::fftStepMs, 10, 1, 1000),
        Int("fftFrequencyRange", 27552, &S::fftFrequencyRange, FrequencyRangeFor(rate), 1, 100000),
        Flag("fftAbsoluteScale", 27556, &S::fftAbsoluteScale, true),  // false = relative
        Int("fftAbsoluteDb", 27560, &S::fftAbsoluteDb, 80, 1, 200),
        Flag("fftSizeInInches", 27564, &S::fftSizeInInches, true),  // false = cm
        Real("fftPrintWidth", 27568, &S::fftPrintWidth, 6.0, 0.1, 100.0),
        Real("fftPrintHeight", 27576, &S::fftPrintHeight, 4.0, 0.1, 100.0),
        Flag("fftColour", 27584, &S::fftColour, true),  // false = black and white
        Flag("fftFrequencyGrid", 27588, &S::fftFrequencyGrid, true),
        Int("fftFrequencyGridHz", 27592, &S::fftFrequencyGridHz, 1000, 1, 100000),
        Flag("fftPowerGrid", 27596, &S::fftPowerGrid, true),
        Int("fftPowerGridDb", 27600, &S::fftPowerGridDb, 20, 1, 200),
        Int("lpcOrder", 27604, &S::lpcOrder, LpcOrderFor(rate), 4, 100),
        Flag("fftDrawLpc", 27608, &S::fftDrawLpc, true),
        Int("fftReserved", 27612, &S::fftReserved, 10, kIntLow, kIntHigh),  // stored only
        // Spectrogram window, bytes 27616 to 27687, with the exact-pitch-periods switch at 27652.
        Int("spectrogramWindowPoints", 27616, &S::spectrogramWindowPoints, 64, 32, 512),
        Int("spectrogramWindowIndex", 27620, &S::spectrogramWindowIndex, 1, 0, 4),
        Int("spectrogramFrequencyRange", 27624, &S::spectrogramFrequencyRange,
            FrequencyRangeFor(rate), 1, 100000),
        Int("spectrogramDynamicRangeDb", 27628, &S::spectrogramDynamicRangeDb, 35, 1, 200),
        Real("spectrogramPreEmphasis", 27632, &S::spectrogramPreEmphasis, 0.98, 0, 1),
        Flag("spectrogramShowFormants", 27640, &S::spectrogramShowFormants, true),
        Int("formantTrackingLpcOrder", 27644, &S::formantTrackingLpcOrder, LpcOrderFor(rate), 4,
            400),
        Flag("spectrogramSizeInInches", 27648, &S::spectrogramSizeInInches, true),
        // 1 keeps each glottal period's fractional length for the next; 0 truncates periods. In
        // the slot the file's layout once reserved, zero in every older file.
        Int("exactPitchPeriods", 27652, &S::exactPitchPeriods, 0, 0, 1),
        Real("spectrogramPrintWidth", 27656, &S::spectrogramPrintWidth, 6.0, 0.1, 100.0),
        Real("spectrogramPrintHeight", 27664, &S::spectrogramPrintHeight, 4.0, 0.1, 100.0),
        Flag("spectrogramFrequencyGrid", 27672, &S::spectrogramFrequencyGrid, true),
        Int("spectrogramFrequencyGridHz", 27676, &S::spectrogramFrequencyGridHz, 1000, 1, 100000),
        Flag("spectrogramTimeGrid", 27680, &S::spectrogramTimeGrid, true),
        // 0 = the spacing follows the zoom.
        Int("spectrogramTimeGridMs", 27684, &S::spectrogramTimeGridMs, 0, 0, 100000),
        // Pitch, bytes 27688 to 27759.
        Real("pitchWindowMs", 27688, &S::pitchWindowMs, 35.0, 1, 1000),
        Real("pitchStepMs", 27696, &S::pitchStepMs, 10.0, 1, 1000),
        IntInDouble("pitchRangeHighHz", 27704, &S::pitchRangeHighHz, 500, 0, 10000),
        IntInDouble("pitchRangeLowHz", 27712, &S::pitchRangeLowHz, 50, 0, 10000),
        Int("pitchDisplayHighHz", 27720, &S::pitchDisplayHighHz, 300, 0, 10000)
            .WithDialogDefault(500),
        Int("pitchDisplayLowHz", 27724, &S::pitchDisplayLowHz, 0, 0, 10000).WithDialogDefault(50),
        Flag("pitchFrequencyGrid", 27728, &S::pitchFrequencyGrid, false).WithDialogDefault(1),
        Int("pitchFrequencyGridHz", 27732, &S::pitchFrequencyGridHz, 50, 1, 10000)
            .WithDialogDefault(20),
        // The pitch method, 0 cepstral or 1 autocorrelation, in the slot the file's layout once
        // reserved (and the listing still names so).
        Int("pitchReserved1", 27736, &S::pitchMethod, 0, 0, 1),
        // The copy synthesis's pitch method, 0 autocorrelation or 1 cepstral, in the second slot
        // the layout once reserved (and the listing still names so).
        Int("pitchReserved2", 27740, &S::copyPitchMethod, 0, 0, 1),
        Real("pitchThresholdPercent", 27744, &S::pitchThresholdPercent, 2.0, 0, 100)
            .WithDialogDefault(1),
        IntInDouble("pitchDeviationHz", 27752, &S::pitchDeviationHz, 100, 0, 10000),
        // The FFT/LPC window's two layouts, signals side by side or overlaid.
        Flag("fftSideBySide", kNotStored, &S::fftSideBySide, true),
        Flag("fftOverlay", kNotStored, &S::fftOverlay, false),
    };
}();

// The description of a Settings member, found at compile time: a member the table lacks fails
// to compile.
consteval const SettingDescription& DescriptionOf(std::int32_t Settings::*member) {
    for (const SettingDescription& d : kSettingTable)
        if (d.integer == member) return d;
    throw "not a described setting";
}
consteval const SettingDescription& DescriptionOf(bool Settings::*member) {
    for (const SettingDescription& d : kSettingTable)
        if (d.flag == member) return d;
    throw "not a described setting";
}
consteval const SettingDescription& DescriptionOf(double Settings::*member) {
    for (const SettingDescription& d : kSettingTable)
        if (d.real == member) return d;
    throw "not a described setting";
}

// A member's factory value in the member's own type.
template <typename T>
consteval T FactoryValueOf(T Settings::*member) {
    return static_cast<T>(DescriptionOf(member).factory);
}

// An option's value in a Settings record as a double (a flag as 1 or 0). Throws nothing.
double SettingValue(const Settings& settings, const SettingDescription& description);
// Sets an option from a double: integers cut toward zero into the 32-bit range (not-a-number
// reads as 0), flags set when non-zero. Throws nothing.
void SetSettingValue(Settings& settings, const SettingDescription& description, double value);

// The factory values with what the dialogs' "Defaults" buttons set in their place (the options
// that follow the sample rate at their construction-rate values). Throws nothing.
Settings DialogDefaultSettings();

}  // namespace larkspur
