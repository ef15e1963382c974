// The source of breathy model voices (ss 1 and 2): the tilt filter across frame boundaries,
// and where and how strongly the breathiness noise enters the voicing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "klatt_test_support.h"

namespace larkspur::testing {
namespace {

// A steady KLGLOTT88 vowel with only voicing reaching the cascade.
Frame ModelVoicing(int f0, int tl) {
    Frame frame = FactoryFrame();
    frame[kSs] = 1;
    frame[kF0] = f0;
    frame[kOq] = 70;
    frame[kTl] = tl;
    frame[kAtu] = 0;
    frame[kAh] = 0;
    return frame;
}

// The largest difference between a sample and the one a period before it, past the onset.
int LargestPeriodToPeriodStep(const std::vector<std::int32_t>& x, int period, int from) {
    int largest = 0;
    for (std::size_t n = static_cast<std::size_t>(from); n < x.size(); ++n) {
        largest = std::max(largest, std::abs(x[n] - x[n - static_cast<std::size_t>(period)]));
    }
    return largest;
}

// A voice whose period is a whole number of samples repeats exactly from period to period
// whatever its tilt: the tilt filter of a model voice keeps its memory across frame
// boundaries (frames of 10 ms never hold a whole number of such periods here).
TEST(KlattBreathyVoice, AModelVoiceWithTiltRepeatsEveryPeriodAcrossFrames) {
    struct Case {
        int rate, f0, tl;
    };
    // 122.5 Hz is 90 samples at 11025 Hz, 245 Hz is 90 samples at 22050 Hz.
    const Case cases[] = {{11025, 1225, 8}, {11025, 1225, 20}, {22050, 2450, 12}};
    for (const Case& c : cases) {
        const EngineConfig config{c.rate, c.rate > 11025 ? 8 : 5, c.rate / 100,
                                  kCascadeParallelModel};
        const std::vector<std::int32_t> x =
            SynthesizeFresh(config, Repeat(ModelVoicing(c.f0, c.tl), 60));
        const int peak = *std::max_element(x.begin(), x.end());
        ASSERT_GT(peak, 1000) << c.rate << " Hz, tl " << c.tl;
        EXPECT_LE(LargestPeriodToPeriodStep(x, 90, c.rate / 5), 1)
            << c.rate << " Hz, tl " << c.tl << ", peak " << peak;
    }
}

}  // namespace
}  // namespace larkspur::testing
