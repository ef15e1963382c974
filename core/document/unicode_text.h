#pragma once
// Turning the bytes of a text file into UTF-8, whichever of the encodings Praat writes it in:
// UTF-16 (big- or little-endian, with or without a byte-order mark), UTF-8 (with or without a
// mark), and, for a file that is not valid UTF-8, ISO Latin-1 (what Praat writes under its
// "try ISO Latin-1, then UTF-16" preference).

#include <optional>
#include <string>
#include <string_view>

namespace larkspur {

enum class TextEncoding { Utf8, Utf16BigEndian, Utf16LittleEndian, Latin1 };

struct DecodedText {
    std::string utf8;
    TextEncoding encoding = TextEncoding::Utf8;
};

// The text in UTF-8 without a byte-order mark; nullopt with the reason in `error` for UTF-16
// that is cut in the middle of a character or holds an unpaired surrogate.
std::optional<DecodedText> DecodeText(std::string_view bytes, std::string& error);

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Appends the code point in UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

const char* EncodingName(TextEncoding encoding);

}  // namespace larkspur
