// Pins the exact samples of a fixed vowel table: any change to the engine's arithmetic, however
// small, shows here. A fresh engine always starts from the same random sequence.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "klatt_test_support.h"

namespace larkspur::testing {
namespace {

// A 300 ms /ai/-like glide: falling pitch, moving formants, some aspiration, frication,
// breathiness, tilt, skew, nasal and parallel voicing, and a few silent unvoiced frames.
std::vector<Frame> VowelTable() {
    std::vector<Frame> frames;
    for (int c = 0; c < 30; ++c) {
        Frame frame = FactoryFrame();
        frame[kF0] = 1300 - 15 * c;
        frame[kAv] = c < 26 ? 62 : 0;
        frame[kAh] = 20 + c;
        frame[kAf] = c > 24 ? 55 : 0;
        frame[kTl] = c / 3;
        frame[kF1] = 750 - 15 * c;
        frame[kF2] = 1200 + 35 * c;
        frame[kF3] = 2500 + 5 * c;
        frame[kB1] = 70 + c;
        frame[kOq] = 15 + c;
        frame[kSkew] = c % 7;
        frame[kAtu] = 45;
        frame[kApv] = c > 10 ? 40 : 0;
        frame[kAnv] = c > 20 ? 35 : 0;
        frame[kA2f] = 50;
        frame[kA5f] = 45;
        frame[kAb] = c > 26 ? 40 : 0;
        if (c >= 27) frame[kF0] = 0;
        frames.push_back(frame);
    }
    return frames;
}

std::uint64_t Fnv1a(const std::vector<std::int32_t>& samples) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::int32_t v : samples) {
        const auto bits = static_cast<std::uint16_t>(v);
        for (int shift : {0, 8}) {
            hash ^= (bits >> shift) & 0xFFu;
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

struct Pin {
    EngineConfig config;
    std::uint64_t hash;
    std::vector<std::pair<std::size_t, std::int32_t>> samples;
};

// How these values were obtained: by synthesizing VowelTable() with the engine as it stood when
// the pin was added (the commit "Pin the samples of a fixed vowel table"), whose samples agree
// exactly with the step-by-step model of klatt_reference_test.cpp; the hash is Fnv1a over all
// samples, the pairs are (sample index, value). To regenerate after a deliberate change of the
// engine's arithmetic: make sure klatt_reference_test still passes (the model changed with
// it), run `ctest --test-dir build-rel -R KlattOutputPin --output-on-failure`, and copy the
// actual hash and samples from the failure report into this table.
TEST(KlattOutputPin, VowelTableSamplesAreExactlyTheKnownOnes) {
    const Pin pins[] = {
        {EngineConfig{},
         0xcd2594ad99095d6aull,
         {{0, 173}, {1, 1178}, {57, -4448}, {500, 4871}, {1234, -311}, {3299, 190}}},
        {HighRateConfig(),
         0x69fd8e7f17450295ull,
         {{0, 4}, {57, -11}, {500, -1186}, {1234, -16207}, {3000, 1506}, {6000, -248}}},
        {EngineConfig{11025, 5, 110, kParallelOnlyModel},
         0x1808d4eedf5def93ull,
         {{1234, 0}, {2000, 33}, {3000, -283}, {3299, 41}}},
    };
    for (const Pin& pin : pins) {
        const std::vector<std::int32_t> samples = SynthesizeFresh(pin.config, VowelTable());
        ASSERT_EQ(samples.size(), 30u * pin.config.samplesPerFrame);
        EXPECT_EQ(Fnv1a(samples), pin.hash)
            << pin.config.sampleRate << " " << int(pin.config.model);
        for (const auto& [index, value] : pin.samples) {
            EXPECT_EQ(samples[index], value) << index;
        }
    }
}

}  // namespace
}  // namespace larkspur::testing
