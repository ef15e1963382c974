#pragma once
// Sound files of a known signal made with sox for the reader tests: the signal is written as
// raw 32-bit floats and sox converts it (without dither) into the format under test.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "wave_bytes.h"

namespace larkspur::test {

// Two tones: channel 1 carries 0.6 of full scale at 440 Hz, every further channel 0.3 at
// 1250 Hz, so a reader that takes the wrong channel is caught.
struct KnownSignal {
    static constexpr int kRate = 48000;
    static constexpr int kFrames = 12000;  // 250 ms
    static constexpr double kFirstAmplitude = 0.6;
    static constexpr double kFirstFrequency = 440.0;

    static double First(int n) {
        return kFirstAmplitude * std::sin(2 * std::numbers::pi * kFirstFrequency * n / kRate);
    }
    static double Other(int n) { return 0.3 * std::sin(2 * std::numbers::pi * 1250.0 * n / kRate); }

    // The first channel as 16-bit samples: full scale 32768, rounded to the nearest step.
    static std::vector<std::int16_t> FirstAsPcm16() {
        std::vector<std::int16_t> out;
        for (int n = 0; n < kFrames; ++n) {
            const auto stored = static_cast<double>(static_cast<float>(First(n)));
            out.push_back(static_cast<std::int16_t>(std::lround(stored * 32768.0)));
        }
        return out;
    }
};

// Writes the two channels of the known signal as raw little-endian floats.
inline std::string WriteKnownSignal(const TempFolder& folder) {
    const std::string path = folder.File("known.f32");
    std::ofstream out(path, std::ios::binary);
    for (int n = 0; n < KnownSignal::kFrames; ++n) {
        const float frame[2] = {static_cast<float>(KnownSignal::First(n)),
                                static_cast<float>(KnownSignal::Other(n))};
        out.write(reinterpret_cast<const char*>(frame), sizeof frame);
    }
    return path;
}

// Converts the raw two-channel signal with sox: `output` are the output-file options
// ("-b 24", "-e floating-point -b 32"), `effects` the channel mapping ("remix 1" for mono).
// Returns the new file's path; fails the test when sox does.
inline std::string MakeWithSox(const TempFolder& folder, const std::string& raw,
                               const std::string& name, const std::string& output,
                               const std::string& effects) {
    const std::string path = folder.File(name);
    const std::string command = "sox -D -t f32 -r " + std::to_string(KnownSignal::kRate) +
                                " -c 2 '" + raw + "' " + output + " '" + path + "' " + effects +
                                " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return path;
}

}  // namespace larkspur::test
