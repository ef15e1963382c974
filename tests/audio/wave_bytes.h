#pragma once
// Builds WAVE files chunk by chunk for the reader tests, and keeps them in a temporary folder.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace larkspur::test {

using Bytes = std::vector<std::uint8_t>;

inline void Append16(Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void Append32(Bytes& out, std::uint32_t v) {
    Append16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Append16(out, static_cast<std::uint16_t>(v >> 16));
}

inline void AppendTag(Bytes& out, const std::string& tag) {
    out.insert(out.end(), tag.begin(), tag.end());
}

// A chunk: id, size field (the payload's length unless declared otherwise) and payload, with
// no pad byte after an odd payload.
inline Bytes Chunk(const std::string& id, const Bytes& payload,
                   std::optional<std::uint32_t> declaredSize = std::nullopt) {
    Bytes out;
    AppendTag(out, id);
    Append32(out, declaredSize.value_or(static_cast<std::uint32_t>(payload.size())));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A "fmt " payload of the given length (16 or more holds every field up to bits per sample).
inline Bytes FormatPayload(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate,
                           std::uint16_t bits, std::size_t length = 16) {
    const std::uint16_t align = static_cast<std::uint16_t>(channels * ((bits + 7) / 8));
    Bytes out;
    Append16(out, tag);
    Append16(out, channels);
    Append32(out, rate);
    Append32(out, rate * align);
    Append16(out, align);
    Append16(out, bits);
    out.resize(length, 0);
    return out;
}

inline Bytes Samples16(const std::vector<std::int16_t>& samples) {
    Bytes out;
    for (std::int16_t s : samples) Append16(out, static_cast<std::uint16_t>(s));
    return out;
}

inline Bytes RiffFile(const std::vector<Bytes>& chunks, const std::string& riff = "RIFF",
                      const std::string& form = "WAVE") {
    Bytes body;
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes out;
    AppendTag(out, riff);
    Append32(out, static_cast<std::uint32_t>(body.size() + 4));
    AppendTag(out, form);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A folder removed with everything in it when the test ends.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "larkspur-audio-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }

    std::string Write(const std::string& name, const Bytes& bytes) const {
        const std::string path = File(name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

  private:
    std::filesystem::path path_;
};

inline Bytes ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string AudioFixture(const std::string& name) {
    return std::string(LARKSPUR_TEST_DATA) + "/audio/" + name;
}

}  // namespace larkspur::test
