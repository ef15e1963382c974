/*
 * Checks the helpers that copy sample blocks, replace them and expand µ-law codes. BlockOf and
 * Contents convert between plain vectors and SampleBlock, so each test can state its blocks as
 * lists of samples. Sizes need care throughout, as blocks are sized in bytes but copied and
 * compared in 16-bit samples.
 */
#include "document/sample_utils.h"

#include <gtest/gtest.h>

#include <limits>
#include <new>

namespace larkspur {
namespace {

SampleBlock BlockOf(const std::vector<std::int16_t>& samples) {
    SampleBlock block;
    // Resize takes bytes, two for each sample. It has to come before the copy, which writes
    // straight into the block.
    block.Resize(samples.size() * 2);
    std::copy(samples.begin(), samples.end(), block.data());
    return block;
}

std::vector<std::int16_t> Contents(const SampleBlock& block) {
    return {block.samples().begin(), block.samples().end()};
}

TEST(CopySamplesTest, CopiesFromTheStartIntoTheBeginningOfTheDestination) {
    const SampleBlock source = BlockOf({10, 11, 12, 13, 14});
    SampleBlock destination = BlockOf({0, 0, 0, 9});
    // Takes 3 samples starting at index 1 of the source. The 9 in the fourth place shows that
    // nothing is written past the count.
    EXPECT_EQ(CopySamples(&source, &destination, 3, 1), 3u);
    EXPECT_EQ(Contents(destination), (std::vector<std::int16_t>{11, 12, 13, 9}));
}

TEST(CopySamplesTest, StopsAtTheEndOfEitherBlock) {
    const SampleBlock source = BlockOf({10, 11, 12, 13, 14});
    SampleBlock small = BlockOf({0, 0});
    EXPECT_EQ(CopySamples(&source, &small, 5, 0), 2u);
    EXPECT_EQ(Contents(small), (std::vector<std::int16_t>{10, 11}));

    SampleBlock large = BlockOf({0, 0, 0, 0});
    // Only 5 - 3 = 2 samples are left in the source, so the last two places keep their zeros.
    EXPECT_EQ(CopySamples(&source, &large, 4, 3), 2u);
    EXPECT_EQ(Contents(large), (std::vector<std::int16_t>{13, 14, 0, 0}));

    EXPECT_EQ(CopySamples(&source, &large, 4, 5), 0u);
    // The largest possible start must not wrap: adding the count of 4 to it would give 3, which
    // looks like a valid end.
    EXPECT_EQ(CopySamples(&source, &large, 4, static_cast<std::size_t>(-1)), 0u);
}

TEST(CopySamplesTest, MissingBlockCopiesNothing) {
    SampleBlock block = BlockOf({1, 2});
    EXPECT_EQ(CopySamples(nullptr, &block, 2, 0), 0u);
    EXPECT_EQ(CopySamples(&block, nullptr, 2, 0), 0u);
    EXPECT_EQ(Contents(block), (std::vector<std::int16_t>{1, 2}));
}

TEST(ReplaceGlobalBlockTest, GivesAZeroFilledBlockOfTheNewSize) {
    SampleBlock block = BlockOf({5, 6, 7, 8});
    ReplaceGlobalBlock(block, 6);
    EXPECT_EQ(block.ByteSize(), 6u);
    EXPECT_EQ(Contents(block), (std::vector<std::int16_t>{0, 0, 0}));

    ReplaceGlobalBlock(block, 7);  // an odd size keeps its byte count; 3 whole samples fit
    EXPECT_EQ(block.ByteSize(), 7u);
    EXPECT_EQ(block.SampleCapacity(), 3u);
}

// The new block has to be obtained before the old one is given up, otherwise the exception would
// leave the caller without its samples.
TEST(ReplaceGlobalBlockTest, ASizeThatCannotBeAllocatedKeepsTheOldBlock) {
    SampleBlock block = BlockOf({5, 6});
    EXPECT_THROW(ReplaceGlobalBlock(block, std::numeric_limits<std::size_t>::max()),
                 std::bad_alloc);
    EXPECT_EQ(Contents(block), (std::vector<std::int16_t>{5, 6}));
}

// The codes sit at the ends of segments, where a wrong shift or bias shows. For 0x3F the inverted
// bits give exponent 4 and mantissa 0, so (132 << 4) - 132 = 1980, negative because the top bit of
// the code is clear.
TEST(MuLawToLinearTest, KnownCodes) {
    struct Case {
        std::uint8_t code;
        std::int16_t linear;
    };
    // Values of the G.711 µ-law expansion table.
    const Case cases[] = {{0x00, -32124}, {0x01, -31100}, {0x0F, -16764}, {0x10, -15996},
                          {0x3F, -1980},  {0x70, -120},   {0x7E, -8},     {0x7F, 0},
                          {0x80, 32124},  {0x8F, 16764},  {0xC0, 1884},   {0xBF, 1980},
                          {0xF0, 120},    {0xFE, 8},      {0xFF, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(MuLawToLinear(c.code), c.linear) << "code " << int(c.code);
    }
}

// Codes below 0x80 rise strictly from -32124 to 0. The upper half is their negation, so checking
// the order of the lower half settles both.
TEST(MuLawToLinearTest, HalvesAreMirrorImagesAndMonotonic) {
    for (int code = 0; code < 128; ++code) {
        EXPECT_EQ(MuLawToLinear(static_cast<std::uint8_t>(code)),
                  -MuLawToLinear(static_cast<std::uint8_t>(code | 0x80)));
        if (code > 0) {
            EXPECT_GT(MuLawToLinear(static_cast<std::uint8_t>(code)),
                      MuLawToLinear(static_cast<std::uint8_t>(code - 1)));
        }
    }
}

}  // namespace
}  // namespace larkspur
