/*
 * Each test gets its own directory from mkdtemp, so a path from File() holds only while its
 * TempFolder lives. ReadBytes and WriteBytes move whole files, and the At functions read or patch
 * values in the byte vector between them. Offsets go through vector::at, so one past the end
 * throws std::out_of_range.
 */
#pragma once
// A fresh folder for one test, removed with everything in it when the test ends, and little-endian
// reads of file bytes for layout checks.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace larkspur::testing {

class TempFolder {
  public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "larkspur-test-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer that ends in a zero
        // byte.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (::mkdtemp(name.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = name.data();
    }
    ~TempFolder() {
        // The error_code overload keeps remove_all from throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A file that can't be opened gives an empty vector, just as an empty file does.
inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

inline std::int32_t I32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint32_t v = 0;
    // The cast comes before the shift so that the top byte moves into bit 31 unsigned. Bytes F4 01
    // 00 00 give 0xF4 + 0x100 = 500.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes.at(at + i)) << (8 * i);
    return static_cast<std::int32_t>(v);
}

inline double F64At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(bytes.at(at + i)) << (8 * i);
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

inline void PutI32At(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

inline void PutF64At(std::vector<std::uint8_t>& bytes, std::size_t at, double value) {
    std::uint64_t v;
    std::memcpy(&v, &value, sizeof v);
    for (int i = 0; i < 8; ++i) bytes.at(at + i) = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::string TextAt(const std::vector<std::uint8_t>& bytes, std::size_t at,
                          std::size_t size) {
    std::string text;
    // Stops at a zero byte or after size bytes, whichever comes first.
    for (std::size_t i = 0; i < size && bytes.at(at + i) != 0; ++i) {
        text.push_back(static_cast<char>(bytes[at + i]));
    }
    return text;
}

}  // namespace larkspur::testing
