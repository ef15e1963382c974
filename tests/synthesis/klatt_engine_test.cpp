#include "synthesis/klatt_engine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "klatt_test_support.h"
#include "synthesis/klatt_tables.h"

namespace larkspur::testing {
namespace {

// Drives the engine one output sample per frame and records the length of every period
// that starts, in order.
std::vector<int> PeriodLengths(CKlattEngine& engine, const EngineConfig& config, Frame frame,
                               int samples, KlattState* finalState = nullptr) {
    EngineConfig oneSample = config;
    oneSample.samplesPerFrame = 1;
    KlattState state = MakeState(oneSample);
    engine.Initialize(state);
    std::vector<int> periods;
    std::int32_t output = 0;
    for (int i = 0; i < samples; ++i) {
        const int before = state.periodCounter;
        Frame copy = frame;
        engine.SynthesizeFrame(state, copy.data(), &output);
        if (i == 0 || state.periodCounter < before) periods.push_back(state.periodLength);
    }
    if (finalState) *finalState = state;
    return periods;
}

// The state after one frame of the given values.
KlattState StateAfterFrame(Frame& frame, const EngineConfig& config = {}) {
    CKlattEngine engine;
    KlattState state = MakeState(config);
    engine.Initialize(state);
    std::vector<std::int32_t> output(static_cast<std::size_t>(config.samplesPerFrame));
    engine.SynthesizeFrame(state, frame.data(), output.data());
    return state;
}

TEST(KlattEngine, InitializeDerivesTheLowPassAndRateConstants) {
    CKlattEngine engine;
    for (const auto& [rate, frequency, bandwidth] :
         {std::tuple{11025, 1047, 694}, std::tuple{22050, 2094, 1389}}) {
        KlattState state = MakeState({rate, 5, 110, kCascadeParallelModel});
        engine.Initialize(state);
        EXPECT_EQ(state.lowPassFrequency, frequency);
        EXPECT_EQ(state.lowPassBandwidth, bandwidth);
        EXPECT_DOUBLE_EQ(state.minusPiT, -3.1415927 / rate);
        EXPECT_DOUBLE_EQ(state.twoPiT, 2 * 3.1415927 / rate);
        // The glottal low-pass has unit gain at 0 Hz: a = 1 - b - c.
        const KlattResonator& lp = state.resonators[kGlottalLowPass];
        EXPECT_DOUBLE_EQ(lp.a + lp.b + lp.c, 1.0);
    }
}

TEST(KlattEngine, FactoryPeriodAndOpenPhase) {
    CKlattEngine engine;
    KlattState state;
    const std::vector<int> periods = PeriodLengths(engine, {}, FactoryFrame(), 500, &state);
    // 100 Hz at 11025 Hz: 110.25 samples, 441 quarter samples; 500 samples hold 5 periods.
    EXPECT_EQ(periods, std::vector<int>(5, 441));
    EXPECT_EQ(state.openLength, 80);
    EXPECT_EQ(state.pulseB, 300);

    CKlattEngine high;
    EXPECT_EQ(PeriodLengths(high, HighRateConfig(), FactoryFrame(), 1000).front(), 882);
}

// Exact pitch periods: every period is the exact length (40 * rate) / f0 quarter samples cut
// to a whole one or one more, and the periods add up to the exact total within one quarter
// sample; without it each period is the truncated length. Steady vowels from 80 to 500 Hz.
TEST(KlattEngine, ExactPitchPeriodsAverageTheExactLength) {
    for (const int rate : {11025, 22050}) {
        for (const int f0Tenths : {800, 1000, 1234, 2720, 2740, 3333, 4170, 5000}) {
            const double exact = 40.0 * rate / f0Tenths;
            const int truncated = static_cast<int>(exact);
            Frame frame = FactoryFrame();
            frame[kF0] = f0Tenths;
            const int samples = rate;  // one second
            EngineConfig config{rate, rate == 22050 ? 8 : 5, 0, kCascadeParallelModel, true};
            CKlattEngine engine;
            const std::vector<int> periods = PeriodLengths(engine, config, frame, samples);
            ASSERT_GT(periods.size(), 70u);
            long long total = 0;
            for (int period : periods) {
                EXPECT_TRUE(period == truncated || period == truncated + 1)
                    << rate << " " << f0Tenths << " " << period;
                total += period;
            }
            EXPECT_NEAR(static_cast<double>(total), exact * periods.size(), 1.0)
                << rate << " " << f0Tenths;

            config.exactPitch = false;
            CKlattEngine plain;
            const std::vector<int> plainPeriods = PeriodLengths(plain, config, frame, samples);
            EXPECT_TRUE(std::all_of(plainPeriods.begin(), plainPeriods.end(),
                                    [&](int period) { return period == truncated; }))
                << rate << " " << f0Tenths;
        }
    }
}

TEST(KlattEngine, SkewAlternatesLongerAndShorterPeriodsStartingLonger) {
    Frame frame = FactoryFrame();
    frame[kSkew] = 20;
    CKlattEngine engine;
    EXPECT_EQ(PeriodLengths(engine, {}, frame, 500), (std::vector<int>{461, 421, 461, 421, 461}));
    // The sign memory belongs to the engine: the next run continues the alternation.
    EXPECT_EQ(engine.skewSign(), -20);
    EXPECT_EQ(PeriodLengths(engine, {}, frame, 200), (std::vector<int>{421, 461}));
}

TEST(KlattEngine, SkewIsLimitedToTheClosedPhaseInTheFrame) {
    Frame frame = FactoryFrame();
    frame[kSkew] = 400;  // the closed phase is 441 - 80 = 361
    CKlattEngine engine;
    KlattState state = MakeState({});
    engine.Initialize(state);
    std::vector<std::int32_t> output(110);
    engine.SynthesizeFrame(state, frame.data(), output.data());
    EXPECT_EQ(frame[kSkew], 361);
    EXPECT_EQ(state.periodLength, 441 + 361);
}

TEST(KlattEngine, OpenPhaseLimits) {
    const struct {
        int f0;
        int oq;
        int openLength;
    } cases[] = {
        {1000, 20, 80},   // 4 x oq
        {1000, 5, 40},    // raised to the shortest open phase
        {1000, 0, 40},    // the same for no open phase at all
        {1000, -3, 40},   // and for a negative one
        {2205, 65, 198},  // period 200: limited to the period minus 2
        {2205, 49, 196},  // 196 = period - 4 stays
        {2205, 50, 198},  // 200 >= period - 1
        {500, 65, 260},   // period 882: the table's longest entry is 263
        {500, 66, 263},   // beyond the table: limited to 263
        {500, 1000000, 263},
        {20000, 65, 40},  // period 22: the limit to the period comes before the raise to 40
    };
    for (const auto& c : cases) {
        Frame frame = FactoryFrame();
        frame[kF0] = c.f0;
        frame[kOq] = c.oq;
        const KlattState state = StateAfterFrame(frame);
        EXPECT_EQ(state.openLength, c.openLength) << c.f0 << " " << c.oq;
        EXPECT_EQ(state.pulseB, PulseShape(c.openLength)) << c.f0 << " " << c.oq;
    }
}

TEST(KlattEngine, UnvoicedPeriodsLastOneSampleAndKeepTheOpenPhase) {
    CKlattEngine engine;
    KlattState state = MakeState({});
    engine.Initialize(state);
    std::vector<std::int32_t> output(110);
    Frame voiced = FactoryFrame();
    engine.SynthesizeFrame(state, voiced.data(), output.data());
    Frame unvoiced = FactoryFrame();
    unvoiced[kF0] = 0;
    // The voiced period that was running ends within this frame; then every period is 4.
    for (int i = 0; i < 3; ++i) {
        Frame copy = unvoiced;
        engine.SynthesizeFrame(state, copy.data(), output.data());
    }
    EXPECT_EQ(state.periodLength, 4);
    EXPECT_EQ(state.noiseModulationPoint, 4);
    EXPECT_EQ(state.voicingGain, 0.0);
    EXPECT_EQ(state.breathinessGain, 0.0);
    EXPECT_EQ(state.pulseA, 0.0);
    EXPECT_EQ(state.openLength, 80);

    Frame negative = FactoryFrame();
    negative[kF0] = -100;
    EXPECT_EQ(StateAfterFrame(negative).periodLength, 4);
}

TEST(KlattEngine, VoicingIsReducedBySevenAndHalvesTheNoiseAboveZero) {
    const struct {
        int av;
        int reduced;
        int modulationPoint;
    } cases[] = {
        {60, 53, 220}, {20, 13, 220}, {8, 1, 220}, {7, 0, 441}, {0, 0, 441}, {-50, 0, 441},
    };
    for (const auto& c : cases) {
        Frame frame = FactoryFrame();
        frame[kAv] = c.av;
        const KlattState state = StateAfterFrame(frame);
        EXPECT_EQ(frame[kAv], c.reduced) << c.av;
        EXPECT_EQ(state.noiseModulationPoint, c.modulationPoint) << c.av;
        EXPECT_EQ(state.voicingGain, DecibelToLinear(c.reduced)) << c.av;
    }
}

TEST(KlattEngine, GainIsReducedByThreeWithLowValuesBecomingFiftySeven) {
    const struct {
        int gain;
        int reduced;
        double outputGain;
    } cases[] = {
        {60, 57, 1.024}, {3, 57, 1.024},   {0, 57, 1.024}, {-20, 57, 1.024},
        {4, 1, 0.0},     {90, 87, 32.767}, {91, 88, 0.0},
    };
    for (const auto& c : cases) {
        Frame frame = FactoryFrame();
        frame[kGain] = c.gain;
        const KlattState state = StateAfterFrame(frame);
        EXPECT_EQ(frame[kGain], c.reduced) << c.gain;
        EXPECT_DOUBLE_EQ(state.outputGain, c.outputGain) << c.gain;
    }
}

TEST(KlattEngine, GainAboveNinetyIsSilenceAndThreeOrLessIsNot) {
    Frame frame = FactoryFrame();
    frame[kGain] = 91;
    const std::vector<std::int32_t> silent = SynthesizeFresh({}, Repeat(frame, 5));
    EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](int v) { return v == 0; }));

    frame[kGain] = 3;
    const std::vector<std::int32_t> low = SynthesizeFresh({}, Repeat(frame, 5));
    frame[kGain] = 60;  // also lin(57)
    EXPECT_EQ(low, SynthesizeFresh({}, Repeat(frame, 5)));
    EXPECT_TRUE(std::any_of(low.begin(), low.end(), [](int v) { return v != 0; }));
}

TEST(KlattEngine, AmplitudesOfTwelveDecibelsOrLessContributeNothing) {
    const std::vector<std::int32_t> silence(5 * 110, 0);
    EXPECT_EQ(SynthesizeFresh({}, Repeat(SilentFrame(), 5)), silence);
    // Each control with the one that passes its signal on (frication and the voicing in the
    // parallel branch reach the output only through a parallel formant or the bypass). av is
    // reduced by 7 first, so its limit is 19.
    const struct {
        int index;
        int silentUpTo;
        int partner;
    } controls[] = {{kAv, 19, kAv},   {kAh, 12, kAh},   {kAf, 12, kAb},  {kAb, 12, kAf},
                    {kApv, 12, kA1f}, {kA1f, 12, kApv}, {kA3f, 12, kAf}, {kAnv, 12, kApv}};
    for (const auto& c : controls) {
        Frame frame = SilentFrame();
        frame[kGain] = 90;  // the loudest output, so that the faintest contribution shows
        if (c.partner != c.index) frame[c.partner] = 60;
        EXPECT_EQ(SynthesizeFresh({}, Repeat(frame, 5)), silence) << c.index;
        frame[c.index] = c.silentUpTo + 1;
        EXPECT_NE(SynthesizeFresh({}, Repeat(frame, 5)), silence) << c.index;
        frame[c.index] = c.silentUpTo;
        EXPECT_EQ(SynthesizeFresh({}, Repeat(frame, 5)), silence) << c.index;
    }
}

TEST(KlattEngine, SeventhAndEighthParallelControlsNeverChangeTheSamples) {
    Frame frame = FactoryFrame();
    frame[kAf] = 50;
    frame[kAh] = 40;
    for (const EngineConfig& config :
         {EngineConfig{}, HighRateConfig(), EngineConfig{22050, 8, 220, kParallelOnlyModel}}) {
        const std::vector<std::int32_t> reference = SynthesizeFresh(config, Repeat(frame, 4));
        for (const auto& [index, value] : {std::pair{kA7f, 87}, std::pair{kA8f, 0},
                                           std::pair{kB7f, 40}, std::pair{kB8f, 2000}}) {
            Frame changed = frame;
            changed[index] = value;
            EXPECT_EQ(SynthesizeFresh(config, Repeat(changed, 4)), reference) << index;
        }
        // A parallel control that does exist changes them.
        Frame changed = frame;
        changed[kA6f] = 70;
        EXPECT_NE(SynthesizeFresh(config, Repeat(changed, 4)), reference);
    }
}

TEST(KlattEngine, ParallelOnlyModelIgnoresTheCascadeBranch) {
    Frame frame = FactoryFrame();
    frame[kApv] = 60;
    const EngineConfig parallel{11025, 5, 110, kParallelOnlyModel};
    const std::vector<std::int32_t> reference = SynthesizeFresh(parallel, Repeat(frame, 4));
    for (const auto& [index, value] :
         {std::pair{kB1, 300}, std::pair{kB5, 40}, std::pair{kFnz, 500}, std::pair{kBnz, 40}}) {
        Frame changed = frame;
        changed[index] = value;
        EXPECT_EQ(SynthesizeFresh(parallel, Repeat(changed, 4)), reference) << index;
        // In the cascade-parallel model the same change is heard.
        EXPECT_NE(SynthesizeFresh({}, Repeat(changed, 4)), SynthesizeFresh({}, Repeat(frame, 4)))
            << index;
    }
    Frame changed = frame;
    changed[kB1f] = 40;
    EXPECT_NE(SynthesizeFresh(parallel, Repeat(changed, 4)), reference);
}

TEST(KlattEngine, OnlyEightCascadeFormantsUseTheSixthToEighth) {
    Frame frame = FactoryFrame();
    for (const auto& [index, value] : {std::pair{kF7, 5000}, std::pair{kB8, 100}}) {
        Frame changed = frame;
        changed[index] = value;
        EXPECT_EQ(SynthesizeFresh({}, Repeat(changed, 4)), SynthesizeFresh({}, Repeat(frame, 4)));
        EXPECT_NE(SynthesizeFresh(HighRateConfig(), Repeat(changed, 4)),
                  SynthesizeFresh(HighRateConfig(), Repeat(frame, 4)));
    }
}

TEST(KlattEngine, OverdrivenOutputIsClippedNotWrapped) {
    // The output gain scales the finished signal only, so the same frame at gain 60 (lin 57)
    // shows the signal that gain 90 (lin 87, 32 times more) drives into the limits.
    Frame frame = FactoryFrame();
    frame[kAv] = 87;
    const std::vector<std::int32_t> moderate = SynthesizeFresh({}, Repeat(frame, 10));
    frame[kGain] = 90;
    const std::vector<std::int32_t> loud = SynthesizeFresh({}, Repeat(frame, 10));
    ASSERT_EQ(loud.size(), moderate.size());
    int longestHigh = 0, longestLow = 0, high = 0, low = 0;
    for (std::size_t i = 0; i < loud.size(); ++i) {
        ASSERT_GE(loud[i], -32768);
        ASSERT_LE(loud[i], 32767);
        if (moderate[i] >= 1100) {
            EXPECT_EQ(loud[i], 32767) << i;
        } else if (moderate[i] <= -1100) {
            EXPECT_EQ(loud[i], -32768) << i;
        } else if (moderate[i] != 0) {
            EXPECT_EQ(loud[i] > 0, moderate[i] > 0) << i;
        }
        high = loud[i] == 32767 ? high + 1 : 0;
        low = loud[i] == -32768 ? low + 1 : 0;
        longestHigh = std::max(longestHigh, high);
        longestLow = std::max(longestLow, low);
    }
    EXPECT_GE(longestHigh, 3);
    EXPECT_GE(longestLow, 3);
}

TEST(KlattEngine, EngineWideValuesCarryOverBetweenRuns) {
    Frame frame = FactoryFrame();
    frame[kAh] = 50;
    CKlattEngine engine;
    const std::vector<std::int32_t> first = Synthesize(engine, {}, Repeat(frame, 5));
    EXPECT_NE(engine.noiseMemory(), 0.0);
    const std::vector<std::int32_t> second = Synthesize(engine, {}, Repeat(frame, 5));
    EXPECT_NE(first, second);
    // A fresh engine starts from the same values and random sequence every time.
    EXPECT_EQ(SynthesizeFresh({}, Repeat(frame, 5)), first);
}

TEST(KlattEngine, ARunAtAnotherRateStartsFromItsOwnCoefficients) {
    // Without noise and skew the samples do not depend on what earlier runs left behind, so
    // a run on a used engine must equal the same run on a fresh one.
    Frame frame = FactoryFrame();
    frame[kAtu] = 0;
    std::vector<Frame> table = Repeat(frame, 3);
    table[1][kF1] = 700;
    table[2][kB2] = 200;
    CKlattEngine used;
    Synthesize(used, HighRateConfig(), table);
    Synthesize(used, {}, Repeat(FactoryFrame(), 2));
    EXPECT_EQ(Synthesize(used, {}, table), SynthesizeFresh({}, table));
    EXPECT_EQ(Synthesize(used, HighRateConfig(), table), SynthesizeFresh(HighRateConfig(), table));
}

TEST(KlattEngine, NoSamplesWhenAFrameHasNone) {
    CKlattEngine engine;
    KlattState state = MakeState({11025, 5, 0, kCascadeParallelModel});
    engine.Initialize(state);
    Frame frame = FactoryFrame();
    std::int32_t output[4] = {7, 7, 7, 7};
    engine.SynthesizeFrame(state, frame.data(), output);
    EXPECT_EQ(std::count(std::begin(output), std::end(output), 7), 4);
    EXPECT_EQ(frame[kGain], 57);  // the frame set-up still ran
}

TEST(KlattEngine, ExtremeFrameValuesStayWithinTheSampleRange) {
    const std::int32_t extremes[] = {std::numeric_limits<std::int32_t>::min(), -1, 0,
                                     std::numeric_limits<std::int32_t>::max()};
    for (int index = 0; index < kParameterCount; ++index) {
        for (std::int32_t value : extremes) {
            Frame frame = FactoryFrame();
            frame[kSkew] = 10;
            frame[index] = value;
            for (std::int32_t v : SynthesizeFresh({}, Repeat(frame, 3))) {
                ASSERT_GE(v, -32768) << index << " " << value;
                ASSERT_LE(v, 32767) << index << " " << value;
            }
        }
    }
}

}  // namespace
}  // namespace larkspur::testing
