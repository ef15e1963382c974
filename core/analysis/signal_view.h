#pragma once
// A read-only look at one channel's samples for the analyses.
//
// Threads: a view only reads the channel's samples: any number of threads may read through views at
// once while the channel does not change. Throws: nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "document/channels.h"

namespace larkspur {

struct SignalView {
    const std::int16_t* samples = nullptr;
    // The samples the buffer really holds. A channel's sampleCount can claim more (after a
    // recording is opened the synthesis channel takes its count before any synthesis); reads
    // stop here and treat the rest as silence.
    std::size_t held = 0;
    double sampleCount = 0;  // the channel's count (a double); sets the analysis geometry
    double sampleRate = 0;

    static SignalView Of(const CChannels& channel) {
        SignalView view;
        view.samples = channel.samples.data();
        const double count = std::max(0.0, channel.sampleCount);
        view.held = std::min(channel.samples.SampleCapacity(), static_cast<std::size_t>(count));
        view.sampleCount = channel.sampleCount;
        view.sampleRate = channel.sampleRate;
        return view;
    }

    // Sample i as a double, 0 past the end of what is held.
    double At(long long i) const {
        return (i >= 0 && static_cast<std::size_t>(i) < held) ? samples[i] : 0.0;
    }

    // Copies samples [first, first + count) into out as doubles; positions past the held
    // samples become 0.
    void CopyFrom(long long first, long long count, double* out) const {
        const long long end = static_cast<long long>(held);
        const long long lo = std::clamp(first, 0LL, end);
        const long long hi = std::clamp(first + count, lo, end);
        long long k = 0;
        for (; k < count && first + k < lo; ++k) out[k] = 0.0;
        for (; first + k < hi; ++k) out[k] = samples[first + k];
        for (; k < count; ++k) out[k] = 0.0;
    }
};

}  // namespace larkspur
