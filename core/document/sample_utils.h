#pragma once
// Copying and replacing blocks of 16-bit samples, and the µ-law expansion used by the WAVE
// reader.
//
// Threads: the functions work on the blocks they are given: different blocks at once on different
// threads, one block by one writer or many readers. Throws: ReplaceGlobalBlock throws
// std::bad_alloc (the old block is kept); the others throw nothing.

#include <cstddef>
#include <cstdint>

#include "document/channels.h"

namespace larkspur {

// destination[i] = source[sourceStart + i] for i = 0 .. count - 1. Nothing happens when either
// block is missing. The copy stops at the end of either block, so a count or start beyond them
// never reads or writes outside; returns the number of samples copied.
std::size_t CopySamples(const SampleBlock* source, SampleBlock* destination, std::size_t count,
                        std::size_t sourceStart);

// Replaces the block by a new zero-filled one of byteCount bytes. The new block is made before
// the old one is let go, so when it cannot be allocated (std::bad_alloc, also for a size no
// block can have) the old block is kept.
void ReplaceGlobalBlock(SampleBlock& block, std::size_t byteCount);

// The ITU-T G.711 µ-law expansion of one 8-bit code to a 16-bit linear sample
// (0xFF and 0x7F give 0, 0x00 gives -32124, 0x80 gives 32124).
std::int16_t MuLawToLinear(std::uint8_t code);

}  // namespace larkspur
