#pragma once
// A signal channel: a block of 16-bit mono samples with its rate and length, plus the table
// fields that the document keeps in its current channel.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/larkspur_error.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

// Raised when a channel's sample block cannot be allocated during a copy.
class ChannelCopyError : public LarkspurError {
  public:
    ChannelCopyError() : LarkspurError("Error in '=' operator in CChannel class.") {}
};

// The sample block: a byte size as the program sizes it (it may be odd) and the whole 16-bit
// samples that fit in it.
class SampleBlock {
  public:
    SampleBlock() { Resize(10); }

    // Resizes to the given number of bytes; the grown part is zero-filled. Throws
    // std::bad_alloc when the block cannot be allocated.
    void Resize(std::size_t bytes);

    std::size_t ByteSize() const { return bytes_; }
    std::size_t SampleCapacity() const { return samples_.size(); }
    std::int16_t* data() { return samples_.data(); }
    const std::int16_t* data() const { return samples_.data(); }
    std::vector<std::int16_t>& samples() { return samples_; }
    const std::vector<std::int16_t>& samples() const { return samples_; }

  private:
    std::size_t bytes_ = 0;
    std::vector<std::int16_t> samples_;
};

struct CChannels {
    SampleBlock samples;
    double fileLengthMs = 200;
    double sampleRate = 11025.0;
    double sampleCount = 0;  // sampleRate * fileLengthMs / 1000, not rounded

    ParameterSet parameters = FactoryParameters();
    std::int32_t rowCount = 31;
    std::int32_t cascadeParallel = 1;
    std::int32_t parallelOnly = 0;
    std::int32_t highRate = 0;
    std::int32_t autoInterpolate = 0;
    std::int32_t autoAnchor = 0;
    std::int32_t tableChanged = 0;
    std::int32_t intervalMs = 10;
    std::int32_t columnCount = 20;
    std::int32_t fileAnchorCount = 0;

    // The channel copy: the sample block (a new block of the same size), fileLengthMs,
    // sampleRate and sampleCount. Parameter records and table fields are not copied. Copying a
    // channel to itself does nothing. Throws ChannelCopyError when the block cannot be made.
    void CopySignalFrom(const CChannels& other);

    // Copies the table fields and parameter records (not the signal) from another channel.
    void CopyTableFieldsFrom(const CChannels& other);
};

}  // namespace larkspur
