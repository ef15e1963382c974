/*
 * Recognizes a sound file by the tags in its first bytes and reads the stated rate from where that
 * format keeps it. AU has it at a fixed place in the header; for the others FindChunk walks to the
 * chunk that holds it, and a reader for the format decodes the field. A read that comes up short
 * ends in nullopt. The rate is returned as stated, with no check of its range.
 */
#include "audio/header_sample_rate.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace larkspur {

namespace {

// Reads `count` bytes at `at`; empty when the file ends before them.
std::vector<std::uint8_t> BytesAt(const ByteSource& file, std::uint64_t at, std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    if (file.ReadAt(at, bytes) < count) bytes.clear();
    return bytes;
}

bool TagIs(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// Takes the most significant byte first in either order: the little-endian bytes 44 AC 00 00 give
// 0xAC44 = 44100. At most 8 bytes fit the result.
std::uint64_t Unsigned(const std::uint8_t* p, std::size_t count, bool bigEndian) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t byte = bigEndian ? p[i] : p[count - 1 - i];
        value = (value << 8) | byte;
    }
    return value;
}

// A walk over chunks of a 4-byte id and a size of sizeBytes, from `position` on, for the first
// chunk with the given id; returns the offset of its body.
struct ChunkLayout {
    std::size_t sizeBytes = 4;
    bool bigEndian = false;
    bool padToEven = false;
};

std::optional<std::uint64_t> FindChunk(const ByteSource& file, std::uint64_t position,
                                       const char* id, const ChunkLayout& layout) {
    const std::size_t headerBytes = 4 + layout.sizeBytes;
    while (position < file.Size()) {
        const std::vector<std::uint8_t> header = BytesAt(file, position, headerBytes);
        if (header.empty()) return std::nullopt;
        const std::uint64_t body = position + headerBytes;
        if (TagIs(header, 0, id)) return body;
        std::uint64_t size = Unsigned(header.data() + 4, layout.sizeBytes, layout.bigEndian);
        // The size field leaves out the pad byte: a body of 5 bytes takes up 6.
        if (layout.padToEven) size += size & 1;
        // A size larger than the file ends the walk. With 8-byte sizes this also keeps body + size
        // from wrapping round, which could send the walk back to chunks it has passed.
        if (size > file.Size()) return std::nullopt;
        position = body + size;
    }
    return std::nullopt;
}

std::optional<double> WaveRate(const ByteSource& file, bool bigEndian) {
    const auto body = FindChunk(file, 12, "fmt ", {4, bigEndian, false});
    if (!body) return std::nullopt;
    // The rate follows two 2-byte fields, the format tag and the channel count.
    const std::vector<std::uint8_t> rate = BytesAt(file, *body + 4, 4);
    if (rate.empty()) return std::nullopt;
    return static_cast<double>(Unsigned(rate.data(), 4, bigEndian));
}

// An 80-bit IEEE extended number, as AIFF stores its rate.
double Extended(const std::uint8_t* p) {
    const int exponent = static_cast<int>(((p[0] & 0x7F) << 8) | p[1]);
    const std::uint64_t mantissa = Unsigned(p + 2, 8, true);
    if (exponent == 0 && mantissa == 0) return 0.0;
    // The mantissa includes its integer bit, so it counts units of 2^-63. For 44100 the exponent
    // field is 16398 and the mantissa 44100 x 2^48; 16398 - 16383 - 63 = -48 gives 44100 back.
    const double value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return (p[0] & 0x80) ? -value : value;
}

std::optional<double> AiffRate(const ByteSource& file) {
    const auto body = FindChunk(file, 12, "COMM", {4, true, true});
    if (!body) return std::nullopt;
    // Channels (2 bytes), frames (4) and bits per sample (2) come before the 10-byte rate at
    // offset 8.
    const std::vector<std::uint8_t> comm = BytesAt(file, *body, 18);
    if (comm.empty()) return std::nullopt;
    return Extended(comm.data() + 8);
}

std::optional<double> CafRate(const ByteSource& file) {
    const auto body = FindChunk(file, 8, "desc", {8, true, false});
    if (!body) return std::nullopt;
    const std::vector<std::uint8_t> rate = BytesAt(file, *body, 8);
    if (rate.empty()) return std::nullopt;
    // The eight bytes are the bits of a double, not an integer.
    return std::bit_cast<double>(Unsigned(rate.data(), 8, true));
}

std::optional<double> AuRate(const std::vector<std::uint8_t>& head, bool bigEndian) {
    if (head.size() < 20) return std::nullopt;
    return static_cast<double>(Unsigned(head.data() + 16, 4, bigEndian));
}

}  // namespace

std::optional<double> HeaderSampleRate(const ByteSource& file) {
    std::vector<std::uint8_t> head(20);
    head.resize(file.ReadAt(0, head));
    const bool wave = TagIs(head, 8, "WAVE");
    if (wave && (TagIs(head, 0, "RIFF") || TagIs(head, 0, "RF64") || TagIs(head, 0, "BW64"))) {
        return WaveRate(file, false);
    }
    if (wave && TagIs(head, 0, "RIFX")) return WaveRate(file, true);
    if (TagIs(head, 0, "FORM") && (TagIs(head, 8, "AIFF") || TagIs(head, 8, "AIFC"))) {
        return AiffRate(file);
    }
    if (TagIs(head, 0, "caff")) return CafRate(file);
    if (TagIs(head, 0, ".snd")) return AuRate(head, true);
    if (TagIs(head, 0, "dns.")) return AuRate(head, false);
    return std::nullopt;
}

}  // namespace larkspur
