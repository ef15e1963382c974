/*
 * Resizes sample blocks and copies a channel in two separate halves, the signal and the table
 * fields. Both halves carry fileLengthMs.
 */
#include "document/channels.h"

#include <new>

namespace larkspur {

void SampleBlock::Resize(std::size_t bytes) {
    // An odd size loses its last byte here: 11 bytes give 5 samples, though ByteSize still says
    // 11.
    samples_.resize(bytes / 2, 0);
    bytes_ = bytes;
}

void CChannels::CopySignalFrom(const CChannels& other) {
    if (this == &other) return;
    try {
        // The copy is built aside and moved in when complete, so a failed allocation leaves this
        // channel's signal and length fields unchanged.
        SampleBlock copy;
        copy.Resize(other.samples.ByteSize());
        std::copy(other.samples.samples().begin(), other.samples.samples().end(),
                  copy.samples().begin());
        samples = std::move(copy);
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
