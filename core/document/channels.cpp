/*
 * Copies sound and table settings between channels in two separate halves, so either can be
 * replaced without the other; only fileLengthMs belongs to both.
 */
#include "document/channels.h"

#include <new>

namespace larkspur {

void SampleBlock::Resize(std::size_t bytes) {
    // An odd size rounds down: 7 bytes hold 3 samples, though bytes_ stays 7.
    samples_.resize(bytes / 2, 0);
    bytes_ = bytes;
}

void SampleBlock::CopyFrom(const SampleBlock& other) {
    if (this == &other) return;
    const std::size_t count = other.samples_.size();
    // A buffer of capacity 1000 is reused for 500 to 1000 samples; otherwise a fresh copy is
    // swapped in, which also releases an oversized buffer.
    if (count <= samples_.capacity() && samples_.capacity() / 2 <= count) {
        samples_.assign(other.samples_.begin(), other.samples_.end());
    } else {
        std::vector<std::int16_t> copy(other.samples_);
        samples_.swap(copy);
    }
    bytes_ = other.bytes_;
}

void CChannels::CopySignalFrom(const CChannels& other) {
    if (this == &other) return;
    try {
        // Samples go first because allocation can fail; the length, rate and count then still
        // match the old samples.
        samples.CopyFrom(other.samples);
    } catch (const std::bad_alloc&) {
        throw ChannelCopyError();
    }
    fileLengthMs = other.fileLengthMs;
    sampleRate = other.sampleRate;
    sampleCount = other.sampleCount;
}

void CChannels::CopyTableFieldsFrom(const CChannels& other) {
    if (this == &other) return;
    fileLengthMs = other.fileLengthMs;
    parameters = other.parameters;
    rowCount = other.rowCount;
    cascadeParallel = other.cascadeParallel;
    parallelOnly = other.parallelOnly;
    highRate = other.highRate;
    autoInterpolate = other.autoInterpolate;
    autoAnchor = other.autoAnchor;
    tableChanged = other.tableChanged;
    intervalMs = other.intervalMs;
    columnCount = other.columnCount;
    fileAnchorCount = other.fileAnchorCount;
}

}  // namespace larkspur
