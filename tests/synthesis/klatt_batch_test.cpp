// The batch path against one table at a time on a fresh engine, sample for sample.
#include "synthesis/klatt_batch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "klatt_test_support.h"

namespace larkspur::testing {
namespace {

// A small deterministic generator for varied tables.
class Varied {
  public:
    explicit Varied(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    int Between(int low, int high) {
        state_ = state_ * 1664525u + 1013904223u;
        return low + static_cast<int>((state_ >> 8) % static_cast<std::uint32_t>(high - low + 1));
    }

  private:
    std::uint32_t state_;
};

// A table of `columns` frames that moves every control the engine reads: pitch glides with
// stretches of f0 = 0 (and of av = 0 with f0 on), frication and aspiration bursts, tilt, skew,
// open quotient, breathiness, nasals, parallel voicing and the bypass.
std::vector<Frame> VariedTable(std::uint32_t seed, int columns) {
    Varied v(seed);
    std::vector<Frame> frames;
    Frame frame = FactoryFrame();
    for (int c = 0; c < columns; ++c) {
        if (c % 4 == 0) {
            frame[kF0] = v.Between(0, 3) == 0 ? 0 : v.Between(700, 3000);
            frame[kAv] = v.Between(0, 5) == 0 ? 0 : v.Between(40, 70);
            frame[kAh] = v.Between(0, 60);
            frame[kAf] = v.Between(0, 2) == 0 ? v.Between(30, 65) : 0;
            frame[kOq] = v.Between(10, 90);
            frame[kSkew] = v.Between(0, 30);
            frame[kAtu] = v.Between(0, 60);
            frame[kApv] = v.Between(0, 60);
            frame[kAnv] = v.Between(0, 50);
            frame[kAb] = v.Between(0, 50);
            frame[kA2f] = v.Between(0, 60);
            frame[kA4f] = v.Between(0, 60);
            frame[kA6f] = v.Between(0, 60);
            frame[kFnz] = v.Between(200, 600);
            frame[kFnp] = v.Between(200, 600);
            frame[kGain] = v.Between(40, 70);
        }
        frame[kF0] = frame[kF0] == 0 ? 0 : frame[kF0] + v.Between(-20, 20);
        // The tilt also changes inside unvoiced stretches, where it is taken at a frame's
        // first sample only.
        frame[kTl] = v.Between(0, 24);
        frame[kF1] = v.Between(250, 900);
        frame[kF2] = v.Between(900, 2300);
        frame[kF3] = v.Between(2300, 3200);
        frame[kB1] = v.Between(40, 200);
        frame[kB2] = v.Between(60, 250);
        frames.push_back(frame);
    }
    return frames;
}

// A table loud enough to clip.
std::vector<Frame> LoudTable(int columns) {
    Frame frame = FactoryFrame();
    frame[kAv] = 80;
    frame[kGain] = 80;
    frame[kF0] = 1500;
    return Repeat(frame, columns);
}

// Values far outside every limit: unstable filters (which overflow to infinities and make
// values that are not numbers), periods of zero or negative length, negative skew and open
// quotient, decibels outside the table, alternating with sane frames.
std::vector<Frame> HostileTable(int columns) {
    Varied v(99);
    std::vector<Frame> frames;
    for (int c = 0; c < columns; ++c) {
        Frame frame = FactoryFrame();
        if (c % 3 != 2) {
            frame[kF0] = v.Between(-500, 2000000);
            frame[kAv] = v.Between(-100, 200);
            frame[kB1] = v.Between(-20000, 20000);
            frame[kF2] = v.Between(-100000, 100000);
            frame[kOq] = v.Between(-50, 500);
            frame[kSkew] = v.Between(-300, 300);
            frame[kTl] = v.Between(-40, 90);
            frame[kGain] = v.Between(-20, 120);
            frame[kAh] = v.Between(-10, 100);
            frame[kBnz] = v.Between(-3000, 3000);
        }
        frames.push_back(frame);
    }
    return frames;
}

struct TableCase {
    EngineConfig config;
    std::vector<Frame> frames;
    std::size_t capacity;  // the samples buffer; may be shorter or longer than the table
};

std::vector<std::int32_t> Flatten(const std::vector<Frame>& frames) {
    std::vector<std::int32_t> values;
    for (const Frame& f : frames) values.insert(values.end(), f.begin(), f.end());
    return values;
}

// Runs the cases as one batch and compares every table with its synthesis alone.
void ExpectBatchMatchesAlone(const std::vector<TableCase>& cases, KlattLaneKernel kernel, int lanes,
                             const std::string& label) {
    std::vector<std::vector<std::int32_t>> values;
    std::vector<std::vector<std::int16_t>> outputs;
    for (const TableCase& c : cases) {
        values.push_back(Flatten(c.frames));
        outputs.emplace_back(c.capacity, std::int16_t{12345});
    }
    std::vector<KlattBatchJob> jobs;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        jobs.push_back({MakeState(cases[i].config), values[i], outputs[i]});
    }
    SynthesizeBatch(jobs, kernel, lanes);

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const TableCase& c = cases[i];
        const std::vector<std::int32_t> alone = SynthesizeFresh(c.config, c.frames);
        const std::size_t made = std::min(alone.size(), c.capacity);
        std::size_t mismatches = 0, first = made;
        for (std::size_t n = 0; n < made; ++n) {
            if (outputs[i][n] != static_cast<std::int16_t>(alone[n])) {
                if (mismatches++ == 0) first = n;
            }
        }
        EXPECT_EQ(mismatches, 0u) << label << ", table " << i << " (" << c.config.sampleRate
                                  << " Hz, " << c.config.cascadeFormants << " formants, model "
                                  << int(c.config.model) << ", exact " << c.config.exactPitch
                                  << "): first difference at sample " << first;
        for (std::size_t n = made; n < c.capacity; ++n) {
            ASSERT_EQ(outputs[i][n], 12345) << label << ", table " << i << ": sample " << n
                                            << " lies beyond the table but was written";
        }
    }
}

const EngineConfig kLow{11025, 5, 110, kCascadeParallelModel};
const EngineConfig kHigh{22050, 8, 220, kCascadeParallelModel};
const EngineConfig kLowParallel{11025, 5, 110, kParallelOnlyModel};
const EngineConfig kHighParallel{22050, 8, 220, kParallelOnlyModel};

EngineConfig WithExactPitch(EngineConfig config) {
    config.exactPitch = true;
    return config;
}

EngineConfig WithFrame(EngineConfig config, int samplesPerFrame) {
    config.samplesPerFrame = samplesPerFrame;
    return config;
}

std::size_t Whole(const EngineConfig& config, int columns) {
    return static_cast<std::size_t>(config.samplesPerFrame) * static_cast<std::size_t>(columns);
}

// Batches of tables of different lengths, rates, models, frame lengths and pitch settings;
// more tables than lanes, so lanes take new tables while others still run.
std::vector<std::vector<TableCase>> Batches() {
    std::vector<std::vector<TableCase>> batches;
    // A batch of one.
    batches.push_back({{kLow, VariedTable(1, 40), Whole(kLow, 40)}});
    batches.push_back({{kHigh, VariedTable(2, 33), Whole(kHigh, 33)}});
    // Both models and exact pitch at one rate, tables of different lengths.
    std::vector<TableCase> low;
    for (int i = 0; i < 11; ++i) {
        EngineConfig config = i % 3 == 0 ? kLowParallel : kLow;
        if (i % 2 == 1) config = WithExactPitch(config);
        const int columns = 5 + 9 * i;
        low.push_back({config, VariedTable(10 + i, columns), Whole(config, columns)});
    }
    batches.push_back(low);
    std::vector<TableCase> high;
    for (int i = 0; i < 10; ++i) {
        EngineConfig config = i % 4 == 1 ? kHighParallel : kHigh;
        if (i % 3 == 0) config = WithExactPitch(config);
        const int columns = 60 - 5 * i;
        high.push_back({config, VariedTable(40 + i, columns), Whole(config, columns)});
    }
    batches.push_back(high);
    // Both rates in one batch, frames of 1, 7, 110 and 441 samples, buffers shorter than the
    // table (ending inside a frame), longer than it, and empty; a table without frames; a
    // table with another formant count; and a table that clips.
    batches.push_back({
        {WithFrame(kLow, 1), VariedTable(70, 300), 300},
        {WithFrame(kHigh, 7), VariedTable(71, 100), 700},
        {WithFrame(kLow, 441), VariedTable(72, 12), 3000},
        {kHigh, VariedTable(73, 20), Whole(kHigh, 20) + 500},
        {kLow, VariedTable(74, 20), 0},
        {kLow, {}, 100},
        {EngineConfig{11025, 6, 110, kCascadeParallelModel}, VariedTable(75, 20), 2200},
        {WithExactPitch(kHigh), LoudTable(25), Whole(kHigh, 25)},
        {WithExactPitch(WithFrame(kLowParallel, 55)), VariedTable(76, 50), Whole(kLow, 25)},
    });
    // Hostile values beside sane tables, at both rates, with exact pitch on and off.
    batches.push_back({
        {kLow, HostileTable(40), Whole(kLow, 40)},
        {kHigh, VariedTable(80, 30), Whole(kHigh, 30)},
        {WithExactPitch(kHigh), HostileTable(30), Whole(kHigh, 30)},
        {kLow, VariedTable(81, 30), Whole(kLow, 30)},
        {WithExactPitch(kLowParallel), HostileTable(35), Whole(kLow, 35)},
    });
    return batches;
}

TEST(KlattBatch, EveryTableIsSampleForSampleItsSynthesisAlone) {
    for (KlattLaneKernel kernel : {KlattLaneKernel::Baseline, KlattLaneKernel::Avx2}) {
        if (!KlattLaneKernelAvailable(kernel)) continue;
        for (int lanes : {4, 8}) {
            int b = 0;
            for (const std::vector<TableCase>& batch : Batches()) {
                ExpectBatchMatchesAlone(
                    batch, kernel, lanes,
                    std::string(kernel == KlattLaneKernel::Avx2 ? "AVX2" : "baseline") + " x" +
                        std::to_string(lanes) + ", batch " + std::to_string(b++));
            }
        }
    }
}

TEST(KlattBatch, TheExampleLikeVowelsMatchAloneWithTheAutomaticKernel) {
    // Steady vowels from 80 to 500 Hz, as the pitch tests use them, with exact pitch on and off.
    std::vector<TableCase> batch;
    for (int f0 = 800; f0 <= 5000; f0 += 600) {
        Frame frame = FactoryFrame();
        frame[kF0] = f0;
        for (bool exact : {false, true}) {
            for (const EngineConfig& base : {kLow, kHigh}) {
                const EngineConfig config = exact ? WithExactPitch(base) : base;
                batch.push_back({config, Repeat(frame, 30), Whole(config, 30)});
            }
        }
    }
    ExpectBatchMatchesAlone(batch, KlattLaneKernel::Automatic, kKlattAutomaticLanes, "automatic");
}

// The voice-quality controls a table can use, each alone and all at once.
// LfAbrupt: the LF model with no return phase (tl 0); ModelDiplophonia: either model with
// diplophonia, whose delay depends on the model's open phase.
enum class VoiceQuality {
    Klglott88,
    Lf,
    LfAbrupt,
    Flutter,
    Diplophonia,
    ModelDiplophonia,
    ModelPairsBeginningAgain,
    Trachea,
    OpenPhaseF1,
    SwitchingModel,
    All
};

// A varied table with one voice-quality control on in every frame from `from` up to `to` (all
// the rest when `to` is negative; varied where it has a range), so that a table may also start
// or end plain.
std::vector<Frame> VoiceQualityTable(std::uint32_t seed, int columns, VoiceQuality control,
                                     int from = 0, int to = -1) {
    std::vector<Frame> frames = VariedTable(seed, columns);
    Varied v(seed + 1000);
    const bool all = control == VoiceQuality::All;
    for (int c = from; c < (to < 0 ? columns : to); ++c) {
        Frame& f = frames[static_cast<std::size_t>(c)];
        if (control == VoiceQuality::Klglott88) f[kSs] = 1;
        // The tilt memory and breathiness of a model frame next to classic ones.
        if (control == VoiceQuality::SwitchingModel) f[kSs] = c % 3 == 0 ? 0 : 1;
        if (control == VoiceQuality::Lf || all) f[kSs] = 2, f[kSq] = v.Between(110, 900);
        if (control == VoiceQuality::LfAbrupt) f[kSs] = 2, f[kSq] = v.Between(110, 900), f[kTl] = 0;
        if (control == VoiceQuality::ModelDiplophonia) {
            f[kSs] = v.Between(1, 2), f[kSq] = v.Between(110, 900), f[kDi] = v.Between(1, 100);
        }
        // A model's pairs begin again with the weakened pulse after a frame without diplophonia.
        if (control == VoiceQuality::ModelPairsBeginningAgain) {
            f[kSs] = v.Between(1, 2), f[kFl] = v.Between(0, 100);
            f[kDi] = c % 4 == 3 ? 0 : v.Between(1, 100);
        }
        if (control == VoiceQuality::Flutter || all) f[kFl] = v.Between(1, 100);
        if (control == VoiceQuality::Diplophonia || all) f[kDi] = v.Between(1, 100);
        if (control == VoiceQuality::Trachea || all) {
            f[kFtp] = v.Between(600, 3000), f[kBtp] = v.Between(50, 300);
            f[kFtz] = v.Between(600, 3000), f[kBtz] = v.Between(50, 300);
        }
        if (control == VoiceQuality::OpenPhaseF1 || all) {
            f[kDf1] = v.Between(0, 100), f[kDb1] = v.Between(1, 400);
        }
        if (f[kSs] != 0) f[kOq] = v.Between(10, 80);
    }
    return frames;
}

// Every voice-quality control at both rates, in both models, with exact pitch on and off, in
// tables of different lengths (some starting plain, some ending plain, where a model pulse's
// decimation still gives samples into the plain frames) batched with plain tables: each table
// is sample for sample its synthesis alone.
TEST(KlattBatch, TablesWithVoiceQualityControlsMatchTheirSynthesisAlone) {
    const VoiceQuality controls[] = {VoiceQuality::Klglott88,
                                     VoiceQuality::Lf,
                                     VoiceQuality::LfAbrupt,
                                     VoiceQuality::Flutter,
                                     VoiceQuality::Diplophonia,
                                     VoiceQuality::ModelDiplophonia,
                                     VoiceQuality::ModelPairsBeginningAgain,
                                     VoiceQuality::Trachea,
                                     VoiceQuality::OpenPhaseF1,
                                     VoiceQuality::SwitchingModel,
                                     VoiceQuality::All};
    const EngineConfig configs[] = {kLow, kHigh, kLowParallel, WithExactPitch(kHigh),
                                    WithExactPitch(WithFrame(kLow, 37))};
    std::uint32_t seed = 300;
    for (KlattLaneKernel kernel : {KlattLaneKernel::Baseline, KlattLaneKernel::Automatic}) {
        std::vector<TableCase> batch;
        for (VoiceQuality control : controls) {
            for (const EngineConfig& config : configs) {
                const int columns = 8 + static_cast<int>(seed % 23);
                const int from = seed % 3 == 0 ? columns / 2 : 0;
                const int to = seed % 3 == 1 ? columns / 2 : -1;
                batch.push_back({config, VoiceQualityTable(seed, columns, control, from, to),
                                 Whole(config, columns)});
                batch.push_back({config, VariedTable(seed + 500, columns / 2 + 3),
                                 Whole(config, columns / 2 + 3)});
                ++seed;
            }
        }
        ExpectBatchMatchesAlone(batch, kernel, 4,
                                kernel == KlattLaneKernel::Baseline ? "baseline" : "automatic");
    }
}

TEST(KlattBatch, TheFramesAreLeftAsTheCallerGaveThem) {
    const std::vector<std::int32_t> values = Flatten(VariedTable(5, 20));
    std::vector<std::int32_t> copy = values;
    std::vector<std::int16_t> samples(Whole(kLow, 20));
    std::vector<KlattBatchJob> jobs{{MakeState(kLow), copy, samples}};
    SynthesizeBatch(jobs);
    EXPECT_EQ(copy, values);
}

}  // namespace
}  // namespace larkspur::testing
