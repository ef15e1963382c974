#pragma once
// A signal channel: a block of 16-bit mono samples with its rate and length, plus the table
// fields that the document keeps in its current channel.
//
// Threads: a channel belongs to its document: one writer, or any number of readers while nobody
// writes. Throws: std::bad_alloc where a sample block is made, ChannelCopyError where a copy of one
// channel into another cannot be made.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/larkspur_error.h"
#include "synthesis/parameter_set.h"
#include "synthesis/synthesis_setup.h"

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

    // Becomes a copy of other. The block's own memory is reused when it holds the copy and is
    // at most twice its size, so that copying signals of one length again and again allocates
    // nothing; otherwise the copy is made aside first. Throws std::bad_alloc when that fails,
    // leaving this block as it was.
    void CopyFrom(const SampleBlock& other);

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
    double sampleRate = kLowSynthesisRate;
    double sampleCount = 0;  // sampleRate * fileLengthMs / 1000, not rounded

    ParameterSet parameters = FactoryParameters();
    std::int32_t rowCount = 31;
    // The synthesis method: true = cascade-parallel (the factory method), false = parallel only.
    // Files keep it as the integer 1 or 0; any non-zero value read means cascade-parallel.
    bool cascadeParallel = true;
    // The opposite of cascadeParallel as a parameter file last set it; kept for the
    // configuration file, which stores it as an integer (non-zero read as true).
    bool parallelOnly = false;
    // True when the shown parameters need 22050 Hz, as the latest synthesis run or parameter
    // selection decided; false for 11025 Hz.
    bool highRate = false;
    // True: every row is re-interpolated between its anchors after a typed edit. Stored as an
    // integer in the configuration file, where only 1 reads as true.
    bool autoInterpolate = false;
    // True: a typed cell becomes an anchor. Stored like autoInterpolate.
    bool autoAnchor = false;
    // True when the table differs from the latest synthesis; the synthesis run clears it.
    bool tableChanged = false;
    std::int32_t intervalMs = 10;
    std::int32_t columnCount = 20;
    std::int32_t fileAnchorCount = 0;

    // The channel copy: the sample block (a block of the same size), fileLengthMs,
    // sampleRate and sampleCount. Parameter records and table fields are not copied. Copying a
    // channel to itself does nothing. Throws ChannelCopyError when the block cannot be made.
    void CopySignalFrom(const CChannels& other);

    // Copies the table fields and parameter records (not the signal) from another channel.
    void CopyTableFieldsFrom(const CChannels& other);
};

}  // namespace larkspur
