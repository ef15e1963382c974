// Sound files judged by their headers: huge and sparse files, long recordings, files cut
// short and headers that announce what the file does not hold. Large files are sparse
// (truncate(2) past a written header): they cost no disk space, and a reader that judges the
// header first never reads the empty part.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "document/whole_file.h"

namespace larkspur::testing {
namespace {

// What a reader that only reads headers and the samples it keeps may hold at its peak (an
// instrumented build included).
constexpr long kHeaderReadingPeakKilobytes = 256 * 1024;

void Put16(std::string& bytes, std::uint16_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
}

void Put32(std::string& bytes, std::uint32_t value) {
    Put16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(bytes, static_cast<std::uint16_t>(value >> 16));
}

void Put64(std::string& bytes, std::uint64_t value) {
    Put32(bytes, static_cast<std::uint32_t>(value & 0xFFFFFFFF));
    Put32(bytes, static_cast<std::uint32_t>(value >> 32));
}

std::string FormatChunk(std::uint16_t tag, std::uint32_t rate, std::uint16_t bits) {
    std::string chunk = "fmt ";
    Put32(chunk, 16);
    Put16(chunk, tag);
    Put16(chunk, 1);
    Put32(chunk, rate);
    Put32(chunk, rate * (bits / 8));
    Put16(chunk, static_cast<std::uint16_t>(bits / 8));
    Put16(chunk, bits);
    return chunk;
}

// The 44-byte header of a mono PCM WAVE file whose "data" chunk announces dataBytes.
std::string WaveHeader(std::uint32_t rate, std::uint16_t bits, std::uint32_t dataBytes) {
    std::string body = "WAVE" + FormatChunk(1, rate, bits) + "data";
    Put32(body, dataBytes);
    std::string file = "RIFF";
    Put32(file, static_cast<std::uint32_t>(body.size() + dataBytes));
    return file + body;
}

// An RF64 file of 16-bit mono samples: its sizes are in the "ds64" chunk, the 32-bit fields
// say 0xFFFFFFFF.
std::string Rf64File(std::uint32_t rate, const std::string& samples) {
    std::string ds64 = "ds64";
    Put32(ds64, 28);
    Put64(ds64, 4 + 36 + 24 + 8 + samples.size());  // RIFF size
    Put64(ds64, samples.size());                    // data size
    Put64(ds64, samples.size() / 2);                // sample count
    Put32(ds64, 0);                                 // no table
    std::string file = "RF64";
    Put32(file, 0xFFFFFFFF);
    file += "WAVE" + ds64 + FormatChunk(1, rate, 16) + "data";
    Put32(file, 0xFFFFFFFF);
    return file + samples;
}

std::string Ramp(std::size_t samples) {
    std::string bytes;
    for (std::size_t i = 0; i < samples; ++i) Put16(bytes, static_cast<std::uint16_t>(i * 37));
    return bytes;
}

class SoundFileHeadersTest : public ::testing::Test {
  protected:
    std::string Make(const std::string& name, const std::string& bytes) const {
        WriteBufferToFile(dir_.File(name), bytes);
        return dir_.File(name);
    }
    // The header, then nothing but a hole up to totalBytes.
    std::string MakeSparse(const std::string& name, const std::string& header,
                           std::uint64_t totalBytes) const {
        const std::string path = Make(name, header);
        EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(totalBytes)), 0);
        return path;
    }
    std::string File(const std::string& name) const { return dir_.File(name); }

    TempFolder dir_;
};

void ExpectLine(const CliResult& result, const std::string& line) {
    EXPECT_NE(result.out.find(line + "\n"), std::string::npos) << result.out << result.err;
}

TEST_F(SoundFileHeadersTest, InfoDescribesATenHourRecordingWithoutReadingIt) {
    // 10 hours of 16-bit mono at 44.1 kHz: 3.2 GB, too long for a table but a valid file.
    constexpr std::uint32_t kSamples = 44100u * 36000u;
    const std::string wave =
        MakeSparse("ten_hours.wav", WaveHeader(44100, 16, kSamples * 2), 44 + kSamples * 2ull);
    const CliResult result = RunCli({"info", wave}, {.timeoutSeconds = 60});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectLine(result, "sample_rate: 44100");
    ExpectLine(result, "samples: " + std::to_string(kSamples));
    ExpectLine(result, "duration_ms: 36000000");
    EXPECT_EQ(result.err, "");
    EXPECT_LT(result.peakKilobytes, kHeaderReadingPeakKilobytes);
}

TEST_F(SoundFileHeadersTest, WhatCannotBeATableIsRefusedBeforeItIsRead) {
    // A 10 GB file whose "data" chunk announces 4 GiB of 16-bit samples at 8 kHz; 10 hours of
    // 24-bit samples, which the sound-file library decodes; and a 16 KB file whose header says
    // 1 Hz (8170 samples would be 817000 columns of 10 ms).
    const std::string huge = MakeSparse("huge.wav", WaveHeader(8000, 16, 0xFFFFFFF0u), 10ull << 30);
    constexpr std::uint32_t kTenHours24 = 8000u * 36000u * 3u;
    const std::string long24 =
        MakeSparse("ten_hours_24.wav", WaveHeader(8000, 24, kTenHours24), 44ull + kTenHours24);
    const std::string oneHertz = Make("one_hertz.wav", WaveHeader(1, 16, 16340) + Ramp(8170));
    struct Case {
        std::string file;
        const char* reason;
    };
    for (const Case& c : {Case{huge, "too long for a table"}, Case{long24, "too long for a table"},
                          Case{oneHertz, "unsupported sample rate 1 Hz"}}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"analyze", c.file, "--pitch", File("p.tsv")},
              {"trace", c.file, "-o", File("t.kpf")}}) {
            SCOPED_TRACE(args[0] + " " + c.file);
            const CliResult result = RunCli(args, {.timeoutSeconds = 60});
            EXPECT_EQ(result.exitCode, 1) << result.err;
            EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
            EXPECT_LT(result.peakKilobytes, kHeaderReadingPeakKilobytes);
        }
    }
    // The huge file is still described: its header is valid.
    const CliResult info = RunCli({"info", huge}, {.timeoutSeconds = 60});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    ExpectLine(info, "samples: " + std::to_string(0xFFFFFFF0u / 2));
    EXPECT_LT(info.peakKilobytes, kHeaderReadingPeakKilobytes);
    EXPECT_FALSE(std::filesystem::exists(File("p.tsv")));
    EXPECT_FALSE(std::filesystem::exists(File("t.kpf")));
}

TEST_F(SoundFileHeadersTest, Rf64SizesComeFromItsDs64Chunk) {
    const std::string rf64 = Make("take.rf64", Rf64File(8000, Ramp(8000)));
    const CliResult result = RunCli({"info", rf64});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ExpectLine(result, "container: RF64");
    ExpectLine(result, "samples: 8000");
    ExpectLine(result, "duration_ms: 1000");
}

TEST_F(SoundFileHeadersTest, ACutWaveFileIsReadAsFarAsItGoesAndSaysSo) {
    // A 1000-sample file cut after its first 1000 bytes: 478 whole samples are left.
    const std::string whole = WaveHeader(8000, 16, 2000) + Ramp(1000);
    const std::string cut = Make("cut.wav", whole.substr(0, 1000));
    const std::string notice = cut +
                               ": The file ends after 478 of the 1000 samples its header "
                               "announces; the samples it holds are read.\n";
    const CliResult info = RunCli({"info", cut});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    ExpectLine(info, "samples: 478");
    EXPECT_EQ(info.err, notice);

    const CliResult edit = RunCli({"edit", cut, "-o", File("cut.kpf")});
    ASSERT_EQ(edit.exitCode, 0) << edit.err;
    EXPECT_EQ(edit.err, notice);
}

TEST_F(SoundFileHeadersTest, ARateOfZeroIsSaidInOurOwnWords) {
    std::string au = ".snd";
    for (std::uint32_t field : {24u, 2000u, 3u, 0u, 1u}) {  // offset, size, 16-bit, 0 Hz, mono
        for (int shift = 24; shift >= 0; shift -= 8) au += static_cast<char>(field >> shift);
    }
    au += std::string(2000, '\0');
    // An AIFF file of 1000 16-bit samples whose COMM chunk gives the rate as 0.0.
    std::string aiff = "FORM";
    for (std::uint32_t field : {4u + 26u + 2016u}) {
        for (int shift = 24; shift >= 0; shift -= 8) aiff += static_cast<char>(field >> shift);
    }
    aiff += std::string("AIFFCOMM\0\0\0\x12\0\x01\0\0\x03\xE8\0\x10", 20) + std::string(10, '\0');
    aiff += std::string("SSND\0\0\x07\xD8", 8) + std::string(2008, '\0');
    for (const std::string& file :
         {Make("zero.wav", WaveHeader(0, 16, 2000) + std::string(2000, '\0')),
          Make("zero24.wav", WaveHeader(0, 24, 2001) + std::string(2001, '\0')),
          Make("zero.au", au), Make("zero.aiff", aiff)}) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"info", file}, {"trace", file, "-o", File("t.kpf")}}) {
            SCOPED_TRACE(args[0] + " " + file);
            const CliResult result = RunCli(args);
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_NE(result.err.find("its sample rate is 0 Hz"), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find("SF_INFO"), std::string::npos) << result.err;
            EXPECT_EQ(result.err.find("1 Hz"), std::string::npos) << result.err;
        }
    }
}

}  // namespace
}  // namespace larkspur::testing
