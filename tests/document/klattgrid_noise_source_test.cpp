// What a Praat KlattGrid's tilt, aspiration and breathiness tiers become in a table, judged by
// what the engine then does with them: the tilt filter's loss at 3000 Hz, measured by running
// the engine's one-pole over a sinusoid.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "document/klattgrid_file.h"
#include "document/larkspur_doc.h"
#include "document/whole_file.h"

namespace larkspur {
namespace {

constexpr double kPi = 3.141592653589793;
const std::string kGrid = std::string(LARKSPUR_TEST_DATA) + "/formats/voice_quality.KlattGrid";

// Praat's own KlattGrid with the value of the point of one phonation tier replaced.
std::string WithPhonationValue(const std::string& tier, double value) {
    std::string text = ReadWholeFile(kGrid);
    const std::size_t at = text.find(tier + "? <exists>");
    const std::size_t line = text.find("value = ", at);
    const std::size_t end = text.find('\n', line);
    text.replace(line, end - line, "value = " + std::to_string(value) + " ");
    return text;
}

// The loss in dB at `hz` of the engine's tilt filter y = (1 - d) x + d y[n-1], d = 0.033 tl,
// from its steady response to a sinusoid.
double MeasuredTiltLoss(double tl, double hz, double rate) {
    const double d = 0.033 * tl;
    double y = 0, in = 0, out = 0;
    const int settle = 4000, length = 44100;
    for (int n = 0; n < settle + length; ++n) {
        const double x = std::sin(2 * kPi * hz * n / rate);
        y = (1 - d) * x + d * y;
        if (n >= settle) in += x * x, out += y * y;
    }
    return 10 * std::log10(in / out);
}

// The tl read for a tilt is the whole tl whose filter comes nearest to losing the tier's dB at
// 3000 Hz, and the filter leaves the low frequencies nearly whole, as Praat's tilt does.
TEST(KlattGridNoiseSource, TheImportedTiltLosesTheTiersDecibelsAt3000Hz) {
    for (const double tilt : {3.0, 6.0, 12.0, 20.0}) {
        CLarkspurDoc doc;
        const TableImport grid = ReadKlattGridText(WithPhonationValue("spectralTilt", tilt),
                                                   doc.currentChannel.parameters, 10);
        ASSERT_FALSE(grid.columns.empty());
        const double tl = grid.columns.front()[kTl];
        const double miss = std::abs(MeasuredTiltLoss(tl, 3000, 11025) - tilt);
        EXPECT_LT(miss, 0.6) << "tilt " << tilt << ", tl " << tl;
        for (const double other : {tl - 1, tl + 1}) {
            EXPECT_LE(miss, std::abs(MeasuredTiltLoss(other, 3000, 11025) - tilt))
                << "tilt " << tilt << ": tl " << other << " comes nearer than " << tl;
        }
        EXPECT_LT(MeasuredTiltLoss(tl, 100, 11025), 1.0) << "tilt " << tilt;
    }
}

}  // namespace
}  // namespace larkspur
