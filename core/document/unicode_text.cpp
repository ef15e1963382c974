/*
 * Decodes text of an unknown encoding into UTF-8. DecodeText asks DetectEncoding for the encoding
 * and the length of its mark, cuts the mark off and converts or checks the rest. UTF-16 and
 * Latin-1 go character by character through AppendUtf8, while UTF-8 is validated and copied.
 * Failures come back as nullopt with the reason in `error`, which is left alone on success.
 */
#include "document/unicode_text.h"

#include <cstdint>

namespace larkspur {

namespace {

// Unsigned, because a plain char may be negative above 0x7F and would then fail the range and mask
// tests below.
std::uint8_t Byte(std::string_view bytes, std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

// substr stops at the end, so bytes shorter than the prefix simply compare unequal.
bool StartsWith(std::string_view bytes, std::string_view prefix) {
    return bytes.substr(0, prefix.size()) == prefix;
}

// The file's encoding from its mark, or for UTF-16 without one from the zero byte that an
// ASCII first character has in it; `markBytes` is how many bytes the mark takes.
TextEncoding DetectEncoding(std::string_view bytes, std::size_t& markBytes) {
    markBytes = 0;
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        markBytes = 3;
        return TextEncoding::Utf8;
    }
    if (StartsWith(bytes, "\xFE\xFF")) {
        markBytes = 2;
        return TextEncoding::Utf16BigEndian;
    }
    if (StartsWith(bytes, "\xFF\xFE")) {
        markBytes = 2;
        return TextEncoding::Utf16LittleEndian;
    }
    // Has to come before the UTF-8 test, since a zero byte is valid UTF-8. An "o" first is 00 6F
    // in big-endian order and 6F 00 in little-endian.
    if (bytes.size() >= 2 && Byte(bytes, 0) == 0 && Byte(bytes, 1) != 0)
        return TextEncoding::Utf16BigEndian;
    if (bytes.size() >= 2 && Byte(bytes, 0) != 0 && Byte(bytes, 1) == 0)
        return TextEncoding::Utf16LittleEndian;
    // Latin-1 comes last because any byte is a character in it, so it can't be ruled out. Empty
    // input counts as UTF-8.
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Latin1;
}

std::optional<std::string> Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& error) {
    if (bytes.size() % 2 != 0) {
        error = "the UTF-16 text ends in the middle of a character";
        return std::nullopt;
    }
    // Reads bytes i and i + 1; the even length checked above keeps both inside for every even i
    // below the size.
    const auto unit = [&](std::size_t i) -> char32_t {
        const char32_t a = Byte(bytes, i);
        const char32_t b = Byte(bytes, i + 1);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    std::string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A low surrogate is only valid as the second half of a pair, and those are skipped below.
        // The position counts from after the mark.
        if (c >= 0xDC00 && c <= 0xDFFF) {
            error = "the UTF-16 text holds an unpaired surrogate at byte " + std::to_string(i);
            return std::nullopt;
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            // A high surrogate at the very end gets 0 here, which the range test below refuses.
            const char32_t low = i + 3 < bytes.size() ? unit(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF) {
                error = "the UTF-16 text holds an unpaired surrogate at byte " + std::to_string(i);
                return std::nullopt;
            }
            // Each half gives ten bits: D83D DE00 is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
            // extra step of i passes over the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        AppendUtf8(out, c);
    }
    return out;
}

// A Latin-1 byte is its own code point: 0xE9 becomes C3 A9.
std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) AppendUtf8(out, Byte(bytes, i));
    return out;
}

// The length of the UTF-8 sequence starting at i, or 0 when it is malformed.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t i) {
    const std::uint8_t lead = Byte(bytes, i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    // The lead byte's high bits give the length, its low bits the first part of the value.
    // `minimum` is the smallest value that needs that length.
    if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte in lead position, or 0xF8 and above.
        return 0;
    }
    if (i + length > bytes.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const std::uint8_t next = Byte(bytes, i + k);
        if ((next & 0xC0) != 0x80) return 0;
        c = c << 6 | (next & 0x3F);
    }
    // Refuses overlong forms (C0 80 gives 0, below 0x80), values past the last code point (F4 90
    // 80 80 gives 0x110000) and surrogates.
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

// Steps from one sequence start to the next; empty text is valid.
bool IsValidUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length = Utf8SequenceLength(bytes, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

// Doesn't check c: the caller must pass a code point up to 0x10FFFF that is no surrogate, or the
// output is malformed. U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<DecodedText> DecodeText(std::string_view bytes, std::string& error) {
    std::size_t markBytes = 0;
    DecodedText decoded;
    decoded.encoding = DetectEncoding(bytes, markBytes);
    const std::string_view body = bytes.substr(markBytes);
    switch (decoded.encoding) {
        case TextEncoding::Utf16BigEndian:
        case TextEncoding::Utf16LittleEndian: {
            auto text = Utf16ToUtf8(body, decoded.encoding == TextEncoding::Utf16BigEndian, error);
            if (!text) return std::nullopt;
            decoded.utf8 = std::move(*text);
            return decoded;
        }
        // Text without a mark is only called UTF-8 once it has passed validation, so this check
        // can fail only for marked text.
        case TextEncoding::Utf8:
            // A mark followed by malformed UTF-8 is no UTF-8 file after all.
            if (!IsValidUtf8(body)) {
                error = "the text has a UTF-8 mark but is not valid UTF-8";
                return std::nullopt;
            }
            decoded.utf8 = std::string(body);
            return decoded;
        case TextEncoding::Latin1:
            decoded.utf8 = Latin1ToUtf8(body);
            return decoded;
    }
    // Reached only by a value outside the enumerators, as each case above returns.
    return decoded;
}

const char* EncodingName(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Utf8:
            return "UTF-8";
        case TextEncoding::Utf16BigEndian:
            return "UTF-16BE";
        case TextEncoding::Utf16LittleEndian:
            return "UTF-16LE";
        case TextEncoding::Latin1:
            return "ISO-8859-1";
    }
    return "";
}

}  // namespace larkspur
