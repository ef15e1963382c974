/*
 * Reads and writes options of a Settings record as doubles, using the member pointers in
 * kSettingTable. A compile-time check of the table backs this: the last branch of the getter and
 * the setter uses the real member without testing it, which holds only while each row names
 * exactly one member.
 */
#include "document/setting_table.h"

#include "common/saturating_trunc.h"

namespace larkspur {

namespace {

// Each row names exactly one member, and only integer options may be kept as doubles.
constexpr bool RowsAreWellFormed() {
    for (const SettingDescription& d : kSettingTable) {
        const int members = (d.integer != nullptr) + (d.flag != nullptr) + (d.real != nullptr);
        if (members != 1) return false;
        if (d.real != nullptr && d.storedAs != StoredAs::Double) return false;
        if (d.factory < d.low || d.factory > d.high) return false;
        if (d.DialogDefault() < d.low || d.DialogDefault() > d.high) return false;
    }
    return true;
}
static_assert(RowsAreWellFormed());

}  // namespace

double SettingValue(const Settings& settings, const SettingDescription& description) {
    if (description.integer != nullptr) return settings.*description.integer;
    if (description.flag != nullptr) return settings.*description.flag ? 1.0 : 0.0;
    return settings.*description.real;
}

void SetSettingValue(Settings& settings, const SettingDescription& description, double value) {
    if (description.integer != nullptr) {
        settings.*description.integer = SaturatingTrunc<std::int32_t>(value);
    } else if (description.flag != nullptr) {
        // Not-a-number compares unequal to 0, so it sets the flag.
        settings.*description.flag = value != 0;
    } else {
        settings.*description.real = value;
    }
}

Settings DialogDefaultSettings() {
    Settings settings;
    // Options outside the table keep what the Settings constructor gave them; pitchDisplayHighHz,
    // for one, becomes 500 here in place of its factory 300.
    for (const SettingDescription& d : kSettingTable)
        SetSettingValue(settings, d, d.DialogDefault());
    return settings;
}

}  // namespace larkspur
