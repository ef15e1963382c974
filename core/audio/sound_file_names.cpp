/*
 * Translates libsndfile's numeric format codes into the names and bit depths of a SoundFileFormat.
 * NameSoundFormat splits the code into a container part and an encoding part, and a helper names
 * each one. Both helpers first store the library's own wording, then overwrite it when the tables
 * here have an entry, so a code without an entry still gets a usable name. Two cases need more
 * than one code: AIFC is told from AIFF by the file's bytes, and FLAC by its container.
 */
#include "audio/sound_file_names.h"

#include <sndfile.h>

#include <array>
#include <string>

namespace larkspur {

namespace {

struct ContainerName {
    int major;
    const char* container;
    const char* shortName;
};

constexpr std::array kContainers = {
    ContainerName{SF_FORMAT_WAV, "WAVE", "wav"},
    ContainerName{SF_FORMAT_WAVEX, "WAVE (extensible)", "wav"},
    ContainerName{SF_FORMAT_RF64, "RF64", "rf64"},
    ContainerName{SF_FORMAT_W64, "Wave64", "w64"},
    ContainerName{SF_FORMAT_AIFF, "AIFF", "aiff"},
    ContainerName{SF_FORMAT_FLAC, "FLAC", "flac"},
    ContainerName{SF_FORMAT_OGG, "Ogg", "ogg"},
    ContainerName{SF_FORMAT_CAF, "CAF", "caf"},
    ContainerName{SF_FORMAT_AU, "AU", "au"},
    ContainerName{SF_FORMAT_MPEG, "MPEG", "mp3"},
};

struct EncodingName {
    int subtype;
    const char* encoding;
    int bits;  // 0: a lossy codec without a bit depth
};

// Rows may share a name and differ in bits: G.723 ADPCM takes 3 or 5. DescribeEncoding leaves the
// depth out of its text when bits is 0.
constexpr std::array kEncodings = {
    EncodingName{SF_FORMAT_PCM_S8, "PCM", 8},
    EncodingName{SF_FORMAT_PCM_16, "PCM", 16},
    EncodingName{SF_FORMAT_PCM_24, "PCM", 24},
    EncodingName{SF_FORMAT_PCM_32, "PCM", 32},
    EncodingName{SF_FORMAT_PCM_U8, "unsigned PCM", 8},
    EncodingName{SF_FORMAT_FLOAT, "float", 32},
    EncodingName{SF_FORMAT_DOUBLE, "float", 64},
    EncodingName{SF_FORMAT_ULAW, "mu-law", 8},
    EncodingName{SF_FORMAT_ALAW, "A-law", 8},
    EncodingName{SF_FORMAT_IMA_ADPCM, "IMA ADPCM", 4},
    EncodingName{SF_FORMAT_MS_ADPCM, "Microsoft ADPCM", 4},
    EncodingName{SF_FORMAT_GSM610, "GSM 6.10", 0},
    EncodingName{SF_FORMAT_VOX_ADPCM, "OKI ADPCM", 4},
    EncodingName{SF_FORMAT_G721_32, "G.721 ADPCM", 4},
    EncodingName{SF_FORMAT_G723_24, "G.723 ADPCM", 3},
    EncodingName{SF_FORMAT_G723_40, "G.723 ADPCM", 5},
    EncodingName{SF_FORMAT_DWVW_12, "DWVW", 12},
    EncodingName{SF_FORMAT_DWVW_16, "DWVW", 16},
    EncodingName{SF_FORMAT_DWVW_24, "DWVW", 24},
    EncodingName{SF_FORMAT_DPCM_8, "DPCM", 8},
    EncodingName{SF_FORMAT_DPCM_16, "DPCM", 16},
    EncodingName{SF_FORMAT_VORBIS, "Vorbis", 0},
    EncodingName{SF_FORMAT_OPUS, "Opus", 0},
    EncodingName{SF_FORMAT_ALAC_16, "ALAC", 16},
    EncodingName{SF_FORMAT_ALAC_20, "ALAC", 20},
    EncodingName{SF_FORMAT_ALAC_24, "ALAC", 24},
    EncodingName{SF_FORMAT_ALAC_32, "ALAC", 32},
    EncodingName{SF_FORMAT_MPEG_LAYER_I, "MPEG layer I", 0},
    EncodingName{SF_FORMAT_MPEG_LAYER_II, "MPEG layer II", 0},
    EncodingName{SF_FORMAT_MPEG_LAYER_III, "MPEG layer III", 0},
};

// The library's own name of a major type or subtype, for codes this file has no name for.
std::string LibraryName(int code, int command) {
    // The library looks the code up from info.format and fills in the rest; a nonzero result means
    // it does not know the code, and the number itself becomes the name.
    SF_FORMAT_INFO info{};
    info.format = code;
    if (sf_command(nullptr, command, &info, sizeof info) != 0 || info.name == nullptr) {
        return "format " + std::to_string(code);
    }
    return info.name;
}

std::string LibraryExtension(int major) {
    SF_FORMAT_INFO info{};
    info.format = major;
    if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0 ||
        info.extension == nullptr) {
        // A container without a known extension is listed as "audio".
        return "audio";
    }
    return info.extension;
}

void NameContainer(int major, std::span<const std::uint8_t> file, SoundFileFormat& format) {
    format.container = LibraryName(major, SFC_GET_FORMAT_MAJOR);
    format.shortName = LibraryExtension(major);
    for (const ContainerName& name : kContainers) {
        if (name.major != major) continue;
        format.container = name.container;
        format.shortName = name.shortName;
    }
    // A file whose first bytes announce nothing gives nullopt, which compares unequal to "AIFC",
    // so the name stays AIFF.
    if (major == SF_FORMAT_AIFF && ContainerBySignature(file) == "AIFC") {
        format.container = "AIFC";
        format.shortName = "aifc";
    }
}

void NameEncoding(int major, int subtype, SoundFileFormat& format) {
    format.encoding = LibraryName(subtype, SFC_GET_FORMAT_SUBTYPE);
    // An encoding with no entry in the table reports 0 bits, as a lossy codec does.
    format.bits = 0;
    for (const EncodingName& name : kEncodings) {
        if (name.subtype != subtype) continue;
        format.encoding = name.encoding;
        format.bits = name.bits;
    }
    // FLAC stores integer PCM losslessly compressed; the library calls it PCM.
    if (major == SF_FORMAT_FLAC) format.encoding = "FLAC";
}

}  // namespace

SoundFileFormat NameSoundFormat(int libraryFormat, int channels, int sampleRate,
                                std::int64_t frames, std::span<const std::uint8_t> file) {
    SoundFileFormat format;
    // WAVE with 16-bit PCM is 0x010002: the type mask leaves 0x010000 and the subtype mask 0x0002.
    // Byte-order flags sit outside both masks and are dropped.
    const int major = libraryFormat & SF_FORMAT_TYPEMASK;
    const int subtype = libraryFormat & SF_FORMAT_SUBMASK;
    NameContainer(major, file, format);
    NameEncoding(major, subtype, format);
    format.channels = channels;
    format.sampleRate = sampleRate;
    format.frames = frames;
    return format;
}

}  // namespace larkspur
