/*
 * Checks how a parameter table and a model flag become an engine state, and how a frame's length
 * in milliseconds becomes a sample count.
 */
#include "synthesis/synthesis_setup.h"

#include <gtest/gtest.h>

namespace larkspur {
namespace {

TEST(SynthesisSetUp, TheShownParametersChooseRateAndFormantsAndTheFlagTheModel) {
    struct Case {
        const char* what;
        bool highBandShown;
        bool cascadeParallel;
        int rate;
        int formants;
        std::uint8_t model;
    };
    const Case cases[] = {
        {"low band, cascade-parallel", false, true, 11025, 5, kCascadeParallelModel},
        {"low band, parallel only", false, false, 11025, 5, kParallelOnlyModel},
        {"f7 shown, cascade-parallel", true, true, 22050, 8, kCascadeParallelModel},
        {"f7 shown, parallel only", true, false, 22050, 8, kParallelOnlyModel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParameterSet parameters = FactoryParameters();
        // Showing f7 alone is enough to move from 11025 Hz and five formants to 22050 Hz and
        // eight.
        parameters[kF7].shown = c.highBandShown;
        EXPECT_EQ(SynthesisRateFor(parameters), c.rate);
        // The frame length of 110 is passed at both rates and must come back unchanged, not
        // rescaled.
        const KlattState state = SynthesisSetUp(parameters, c.cascadeParallel, 110);
        EXPECT_EQ(state.sampleRate, c.rate);
        EXPECT_EQ(state.cascadeFormantCount, c.formants);
        EXPECT_EQ(state.synthesisModel, c.model);
        EXPECT_EQ(state.samplesPerFrame, 110);
        EXPECT_FALSE(state.exactPitch);
    }
}

TEST(SynthesisSetUp, SamplesPerFrameTruncatesInIntegerArithmetic) {
    EXPECT_EQ(SamplesPerFrame(kLowSynthesisRate, 10), 110);   // 110.25
    EXPECT_EQ(SamplesPerFrame(kHighSynthesisRate, 10), 220);  // 220.5
    EXPECT_EQ(SamplesPerFrame(kLowSynthesisRate, 1), 11);
    // 22050 * 2147483647 / 1000 is 47352014416.35, cut to 47352014416. Both product and result
    // exceed 32 bits, so the arithmetic must be widened before multiplying.
    EXPECT_EQ(SamplesPerFrame(kHighSynthesisRate, 0x7FFFFFFF), 47352014416LL);
}

}  // namespace
}  // namespace larkspur
