// WAVE files whose LIST chunk holds a part with a size of 2 GiB or more: the sound-file library
// walks such a part backwards and never returns, so the reader refuses the file first.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/recording_reader.h"
#include "audio/sound_file_reader.h"
#include "document/larkspur_doc.h"

namespace larkspur {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void PutTag(Bytes& bytes, const char* tag) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A 32-bit float WAVE (which the built-in reader leaves to the library) with a LIST chunk of
// `list` before four zero samples.
Bytes FloatWaveWithList(const Bytes& list) {
    Bytes body;
    PutTag(body, "WAVE");
    PutTag(body, "fmt ");
    Put32(body, 16);
    const std::uint8_t format[] = {3, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x44, 0xAC, 0, 0, 4, 0, 32, 0};
    for (std::uint8_t byte : format) body.push_back(byte);
    PutTag(body, "LIST");
    Put32(body, static_cast<std::uint32_t>(list.size()));
    for (std::uint8_t byte : list) body.push_back(byte);
    PutTag(body, "data");
    Put32(body, 16);
    body.resize(body.size() + 16, 0);
    Bytes file;
    PutTag(file, "RIFF");
    Put32(file, static_cast<std::uint32_t>(body.size()));
    for (std::uint8_t byte : body) file.push_back(byte);
    return file;
}

Bytes ListOf(const char* first, std::uint32_t size) {
    Bytes list;
    PutTag(list, first);
    Put32(list, size);
    PutTag(list, "abcd");
    return list;
}

std::string ReadingOf(const Bytes& file) {
    CLarkspurDoc doc;
    try {
        return ReadRecording(doc, file) ? "read" : "declined";
    } catch (const SoundFileError& error) {
        return error.what();
    }
}

TEST(WaveListChunk, APartOfTwoGibibytesIsRefusedAndSmallPartsAreRead) {
    EXPECT_EQ(ReadingOf(FloatWaveWithList(ListOf("INFO", 0))), "read");
    // Found by the fuzzer: an unknown list type whose size reads as -8.
    EXPECT_EQ(ReadingOf(FloatWaveWithList(ListOf("\xff\xff\xff\x19", 0xFFFFFFF8))),
              "cannot read this WAVE file (format tag 3, 32 bits per sample, 1 channel, 11025 "
              "Hz): its LIST chunk has a part of 4294967288 bytes, more than a file holds");
}

}  // namespace
}  // namespace larkspur
