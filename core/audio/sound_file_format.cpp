/*
 * Recognizes a sound file by its leading bytes alone and puts a format into words for messages.
 * Nothing past the signature is checked, so a match says what a file claims to be, even when it is
 * damaged. DecodeSoundFile relies on this to tell a broken sound file from something else
 * entirely.
 */
#include "audio/sound_file_format.h"

#include <cstring>

namespace larkspur {

namespace {

bool TagAt(std::span<const std::uint8_t> file, std::size_t at, const char* tag) {
    const std::size_t length = std::strlen(tag);
    return at + length <= file.size() && std::memcmp(file.data() + at, tag, length) == 0;
}

// The first 16 bytes of a Wave64 file: "riff" followed by the rest of its GUID.
constexpr std::uint8_t kWave64Guid[16] = {0x72, 0x69, 0x66, 0x66, 0x2E, 0x91, 0xCF, 0x11,
                                          0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00};

// Bytes FF FB pass (FB & 06 is 02); FF F1 fails, as its layer bits are 0.
bool IsMpegFrameSync(std::span<const std::uint8_t> file) {
    // An MPEG audio frame header starts with 11 set bits and a layer other than "reserved".
    return file.size() >= 4 && file[0] == 0xFF && (file[1] & 0xE0) == 0xE0 && (file[1] & 0x06);
}

}  // namespace

std::optional<std::string> ContainerBySignature(std::span<const std::uint8_t> file) {
    // RIFF is shared by other kinds of file, so the form type at byte 8, after the tag and a
    // 4-byte size, must match too.
    if ((TagAt(file, 0, "RIFF") || TagAt(file, 0, "RIFX")) && TagAt(file, 8, "WAVE")) {
        return "WAVE";
    }
    if ((TagAt(file, 0, "RF64") || TagAt(file, 0, "BW64")) && TagAt(file, 8, "WAVE")) {
        return "RF64";
    }
    if (TagAt(file, 0, "FORM") && TagAt(file, 8, "AIFF")) return "AIFF";
    if (TagAt(file, 0, "FORM") && TagAt(file, 8, "AIFC")) return "AIFC";
    if (TagAt(file, 0, "fLaC")) return "FLAC";
    if (TagAt(file, 0, "OggS")) return "Ogg";
    if (TagAt(file, 0, "caff")) return "CAF";
    // Compared by size, not through TagAt: the GUID ends in zero bytes, where strlen would stop.
    if (file.size() >= sizeof kWave64Guid &&
        std::memcmp(file.data(), kWave64Guid, sizeof kWave64Guid) == 0) {
        return "Wave64";
    }
    if (TagAt(file, 0, ".snd") || TagAt(file, 0, "dns.")) return "AU";
    if (TagAt(file, 0, "ID3") || IsMpegFrameSync(file)) return "MPEG";
    if (TagAt(file, 0, "wvpk")) return "WavPack";
    return std::nullopt;
}

std::string DescribeEncoding(const SoundFileFormat& format) {
    std::string text;
    if (format.bits > 0) text = std::to_string(format.bits) + "-bit ";
    text += format.encoding;
    text += ", " + std::to_string(format.channels) +
            (format.channels == 1 ? " channel, " : " channels, ");
    text += std::to_string(format.sampleRate) + " Hz";
    return text;
}

}  // namespace larkspur
