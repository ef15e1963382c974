#pragma once
// Helpers for driving the engine directly: frames, configured states and whole runs.

#include <array>
#include <cstdint>
#include <vector>

#include "synthesis/klatt_engine.h"
#include "synthesis/parameter_set.h"

namespace larkspur::testing {

using Frame = std::array<std::int32_t, kParameterCount>;

// The factory defaults as one frame.
inline Frame FactoryFrame() {
    Frame frame{};
    for (int i = 0; i < kParameterCount; ++i) frame[i] = FactoryParameters()[i].defaultValue;
    return frame;
}

// A frame in which every amplitude control is 0 dB, so nothing reaches the output.
inline Frame SilentFrame() {
    Frame frame = FactoryFrame();
    for (int i : {kAv, kAh, kAf, kAb, kA1f, kA2f, kA3f, kA4f, kA5f, kA6f, kAnv, kApv}) {
        frame[i] = 0;
    }
    return frame;
}

struct EngineConfig {
    int sampleRate = 11025;
    int cascadeFormants = 5;
    int samplesPerFrame = 110;
    std::uint8_t model = kCascadeParallelModel;
    bool exactPitch = false;
};

inline EngineConfig HighRateConfig() {
    return {22050, 8, 220, kCascadeParallelModel};
}

inline KlattState MakeState(const EngineConfig& config) {
    KlattState state{};
    state.synthesisModel = config.model;
    state.sampleRate = config.sampleRate;
    state.cascadeFormantCount = config.cascadeFormants;
    state.samplesPerFrame = config.samplesPerFrame;
    state.exactPitch = config.exactPitch;
    return state;
}

// One run as the synthesis run makes it: a fresh state, Initialize, one call per frame.
inline std::vector<std::int32_t> Synthesize(CKlattEngine& engine, const EngineConfig& config,
                                            const std::vector<Frame>& frames) {
    KlattState state = MakeState(config);
    engine.Initialize(state);
    std::vector<std::int32_t> samples;
    std::vector<std::int32_t> output(static_cast<std::size_t>(config.samplesPerFrame));
    for (Frame frame : frames) {
        engine.SynthesizeFrame(state, frame.data(), output.data());
        samples.insert(samples.end(), output.begin(), output.end());
    }
    return samples;
}

// The same run on a fresh engine, so the result depends on the frames alone.
inline std::vector<std::int32_t> SynthesizeFresh(const EngineConfig& config,
                                                 const std::vector<Frame>& frames) {
    CKlattEngine engine;
    return Synthesize(engine, config, frames);
}

inline std::vector<Frame> Repeat(const Frame& frame, int count) {
    return std::vector<Frame>(static_cast<std::size_t>(count), frame);
}

}  // namespace larkspur::testing
