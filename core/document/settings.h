#pragma once
// The persisted options of a document that are not table fields (those live in the current
// channel). Filled from the factory values and then from the configuration file.

#include <array>

#include "synthesis/parameter_set.h"

namespace larkspur {

inline constexpr int kColourSlots = 20;

std::array<Colour, kColourSlots> FactoryGroupColours();

struct Settings {
    std::array<Colour, kColourSlots> groupColours = FactoryGroupColours();
    std::array<Colour, kColourSlots> graphColours = [] {
        std::array<Colour, kColourSlots> colours{};
        colours.fill(MakeColour(0, 0, 255));
        return colours;
    }();
};

}  // namespace larkspur
