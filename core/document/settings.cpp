/*
 * Supplies a document's starting options, colours from the two factory functions and the rest from
 * the setting table, and recomputes those tied to the sample rate.
 */
#include "document/settings.h"

#include "document/setting_table.h"

namespace larkspur {

std::array<Colour, kColourSlots> FactoryGroupColours() {
    std::array<Colour, kColourSlots> colours{};
    // Slots 11 to 19 keep this white; only the first eleven get their own colour below.
    colours.fill(kWhite);
    colours[0] = MakeColour(255, 255, 255);
    colours[1] = MakeColour(255, 255, 38);
    colours[2] = MakeColour(206, 206, 0);
    colours[3] = MakeColour(183, 183, 0);
    colours[4] = MakeColour(196, 251, 51);
    colours[5] = MakeColour(183, 232, 70);
    colours[6] = MakeColour(162, 218, 29);
    colours[7] = MakeColour(136, 250, 253);
    colours[8] = MakeColour(32, 245, 251);
    colours[9] = MakeColour(4, 222, 227);
    colours[10] = MakeColour(3, 191, 197);
    return colours;
}

std::array<Colour, kColourSlots> FactoryGraphColours() {
    std::array<Colour, kColourSlots> colours{};
    colours.fill(MakeColour(0, 0, 255));
    return colours;
}

Settings::Settings() {
    for (const SettingDescription& d : kSettingTable) SetSettingValue(*this, d, d.factory);
}

// Overwrites whatever the four options held, so a value to be kept must be set after this call.
void Settings::ApplySampleRate(double sampleRate) {
    fftFrequencyRange = FrequencyRangeFor(sampleRate);
    spectrogramFrequencyRange = fftFrequencyRange;
    // At 11025 Hz the scaled half rate truncates to -11, and (4 + 11) / 2 * 2 gives 14; the
    // integer division keeps the order even.
    lpcOrder = LpcOrderFor(sampleRate);
    formantTrackingLpcOrder = lpcOrder;
}

}  // namespace larkspur
