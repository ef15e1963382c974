/*
 * Turns the bytes of a Praat TextGrid into a TextGrid value, or throws a TextGridError that says
 * what is wrong. The bytes are first decoded to UTF-8, then checked for the two kinds of TextGrid
 * that are declined, then split into tokens. One TokenReader is passed by reference through the
 * tier and label functions, and its position is the only state they share, so the calls must
 * follow the order of the values in the file. The functions at the end deal with paths: they read
 * a file with a size limit and find or recognise a TextGrid by its extension.
 */
#include "document/textgrid_reader.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "document/praat_text_tokens.h"
#include "document/unicode_text.h"
#include "document/whole_file.h"

namespace larkspur {

namespace {

// A cursor over the tokens of one file. Each read names the value it wants (`what`), which serves
// only to word the error when the token is missing or of another kind.
class TokenReader {
  public:
    explicit TokenReader(std::vector<PraatToken> tokens) : tokens_(std::move(tokens)) {}

    std::string String(const std::string& what) {
        return Take(PraatTokenKind::String, what, "a text in quotes").text;
    }

    double Number(const std::string& what) {
        return Take(PraatTokenKind::Number, what, "a number").number;
    }

    std::string Flag(const std::string& what) {
        return Take(PraatTokenKind::Flag, what, "<exists> or <absent>").text;
    }

    // A whole count of items that each take `tokensEach` more tokens of the file.
    std::size_t Count(const std::string& what, std::size_t tokensEach) {
        // The reference stays good after the position moves on, because tokens_ is never changed
        // once the reader is made.
        const PraatToken& token = Take(PraatTokenKind::Number, what, "a whole number");
        const double n = token.number;
        // The comparison with floor turns away fractions, and NaN too, since NaN equals nothing.
        if (n < 0 || n != std::floor(n)) Fail(token, what + " is " + token.text);
        const std::size_t left = tokens_.size() - next_;
        // Compared as doubles, before the cast, so that a huge or infinite count can't overflow.
        // It also bounds the reserve calls that use the result: 1000000 intervals of 3 tokens with
        // 12 tokens left gives 3000000 > 12 and fails. A count of 0 passes even at the end of the
        // file.
        if (n * static_cast<double>(tokensEach) > static_cast<double>(left))
            Fail(token, what + " is " + token.text + ", but the file ends before that many");
        return static_cast<std::size_t>(n);
    }

    int LastLine() const { return next_ > 0 ? tokens_[next_ - 1].line : 1; }
    // The line of the token to be read next (of the last one at the end).
    int NextLine() const { return next_ < tokens_.size() ? tokens_[next_].line : LastLine(); }

    // For a token of the right kind whose value is wrong: it has been taken already, so its line
    // is the last one's.
    [[noreturn]] void FailAtLast(const std::string& what) const { FailAt(LastLine(), what); }
    [[noreturn]] static void FailAt(int line, const std::string& what) {
        throw TextGridError("line " + std::to_string(line) + ": " + what);
    }

  private:
    [[noreturn]] static void Fail(const PraatToken& token, const std::string& what) {
        throw TextGridError("line " + std::to_string(token.line) + ": " + what);
    }

    // The one place where the position moves, and only once the kind matches. At the end of the
    // tokens there is no line to name, so that message goes without one.
    const PraatToken& Take(PraatTokenKind kind, const std::string& what, const char* expected) {
        if (next_ == tokens_.size())
            throw TextGridError("the file ends where " + what + " should be");
        const PraatToken& token = tokens_[next_];
        if (token.kind != kind) {
            // A string token's text comes without its quotes; they are put back so that the
            // message shows a text "5" apart from a number 5.
            const std::string found =
                token.kind == PraatTokenKind::String ? "\"" + token.text + "\"" : token.text;
            Fail(token, "expected " + what + " (" + expected + "), found " + found);
        }
        ++next_;
        return token;
    }

    std::vector<PraatToken> tokens_;
    // Index of the token to be read next; equal to tokens_.size() when all are taken, never
    // beyond.
    std::size_t next_ = 0;
};

std::string TierWhat(std::size_t tier, const std::string& what) {
    return what + " of tier " + std::to_string(tier);
}

// Gives, for example, "the end of interval 3 of tier 2". Tiers and labels are numbered from 1 in
// messages.
std::string LabelWhat(std::size_t tier, const char* kind, std::size_t label,
                      const std::string& what) {
    return what + " of " + kind + " " + std::to_string(label) + " of tier " + std::to_string(tier);
}

// An item's faults are told at the line where it starts.
void CheckSpan(int line, double start, double end, const std::string& what) {
    // An equal start and end passes, so spans of no length are accepted.
    if (end < start) TokenReader::FailAt(line, what + " ends before it starts");
}

void ReadIntervals(TokenReader& in, std::size_t t, TextGridTier& tier) {
    // Three tokens for each interval: start, end and text, matching the three reads in the loop.
    const std::size_t count = in.Count(TierWhat(t, "the number of intervals"), 3);
    tier.labels.reserve(count);
    for (std::size_t k = 1; k <= count; ++k) {
        TextGridLabel label;
        // Taken before the reads, which move the position on: in the long format the start, end
        // and text stand on lines of their own.
        const int line = in.NextLine();
        label.startS = in.Number(LabelWhat(t, "interval", k, "the start"));
        label.endS = in.Number(LabelWhat(t, "interval", k, "the end"));
        label.text = in.String(LabelWhat(t, "interval", k, "the text"));
        const std::string what = "interval " + std::to_string(k) + " of tier " + std::to_string(t);
        CheckSpan(line, label.startS, label.endS, what);
        // Gaps are allowed, overlaps are not. After an interval from 0 to 1.5, a start of 1.5 or 2
        // passes and 1.4 fails.
        if (!tier.labels.empty() && label.startS < tier.labels.back().endS)
            TokenReader::FailAt(line, what + " starts before the interval before it ends");
        tier.labels.push_back(std::move(label));
    }
}

void ReadPoints(TokenReader& in, std::size_t t, TextGridTier& tier) {
    const std::size_t count = in.Count(TierWhat(t, "the number of points"), 2);
    tier.labels.reserve(count);
    for (std::size_t k = 1; k <= count; ++k) {
        TextGridLabel label;
        const int line = in.NextLine();
        label.startS = in.Number(LabelWhat(t, "point", k, "the time"));
        label.endS = label.startS;
        label.text = in.String(LabelWhat(t, "point", k, "the mark"));
        // Only a step back in time fails; two points at the same time are kept in file order.
        if (!tier.labels.empty() && label.startS < tier.labels.back().startS)
            TokenReader::FailAt(line, "point " + std::to_string(k) + " of tier " +
                                          std::to_string(t) + " comes before the point before it");
        tier.labels.push_back(std::move(label));
    }
}

// Reads class, name, start, end and the labels with their count, in file order. The line is noted
// first so that a backwards span is told where the tier begins.
TextGridTier ReadTier(TokenReader& in, std::size_t t) {
    TextGridTier tier;
    const int line = in.NextLine();
    const std::string kind = in.String(TierWhat(t, "the class"));
    if (kind == TierClassName(TierKind::Interval)) {
        tier.kind = TierKind::Interval;
    } else if (kind == TierClassName(TierKind::Point)) {
        tier.kind = TierKind::Point;
    } else {
        // FailAtLast doesn't return, so past this point the kind is one of the two that have a
        // label reader.
        in.FailAtLast("tier " + std::to_string(t) + " is of the class \"" + kind +
                      "\"; a TextGrid has \"IntervalTier\" and \"TextTier\" tiers");
    }
    tier.name = in.String(TierWhat(t, "the name"));
    tier.startS = in.Number(TierWhat(t, "the start"));
    tier.endS = in.Number(TierWhat(t, "the end"));
    CheckSpan(line, tier.startS, tier.endS, "tier " + std::to_string(t));
    if (tier.kind == TierKind::Interval) {
        ReadIntervals(in, t, tier);
    } else {
        ReadPoints(in, t, tier);
    }
    return tier;
}

// Must run before the text is split into tokens, so that these two formats get advice on saving
// the file again instead of an error about some token. Both marks are plain ASCII, which decoding
// leaves as it is.
void CheckHeader(std::string_view text) {
    if (text.starts_with("ooBinaryFile"))
        throw TextGridError(
            "a TextGrid in Praat's binary format; save it from Praat as a text file");
    if (text.starts_with("\"Praat chronological TextGrid text file\""))
        throw TextGridError(
            "a TextGrid in Praat's chronological format; save it from Praat as a text file "
            "or a short text file");
}

std::string DecodeOrThrow(std::string_view bytes) {
    std::string error;
    std::optional<DecodedText> decoded = DecodeText(bytes, error);
    if (!decoded) throw TextGridError(error);
    return std::move(decoded->utf8);
}

}  // namespace

// ReadTier compares the file's class with these exact words, so changing one changes which files
// are accepted.
const char* TierClassName(TierKind kind) {
    return kind == TierKind::Interval ? "IntervalTier" : "TextTier";
}

TextGrid ParseTextGrid(std::string_view bytes) {
    const std::string text = DecodeOrThrow(bytes);
    CheckHeader(text);
    TokenReader in(TokenizePraatText(text));
    const std::string fileType = in.String("the file type");
    if (fileType != "ooTextFile")
        throw TextGridError("not a Praat text file (its file type is \"" + fileType +
                            "\", not \"ooTextFile\")");
    const std::string objectClass = in.String("the object class");
    if (objectClass != "TextGrid")
        throw TextGridError("a Praat " + objectClass + ", not a TextGrid");
    TextGrid grid;
    grid.startS = in.Number("the start time");
    grid.endS = in.Number("the end time");
    // The end time has just been taken, so the fault is told at its line.
    CheckSpan(in.LastLine(), grid.startS, grid.endS, "the TextGrid");
    const std::string tiers = in.Flag("whether there are tiers");
    // A TextGrid without tiers is a valid result; nothing after the flag is read.
    if (tiers == "<absent>") return grid;
    if (tiers != "<exists>") in.FailAtLast("expected <exists> or <absent>, found " + tiers);
    // Even a tier without labels takes five tokens: class, name, start, end and the count of its
    // labels.
    const std::size_t count = in.Count("the number of tiers", 5);
    grid.tiers.reserve(count);
    for (std::size_t t = 1; t <= count; ++t) grid.tiers.push_back(ReadTier(in, t));
    return grid;
}

TextGrid ReadTextGridFile(const std::string& path) {
    std::error_code ec;
    // When the size can't be had, the check is passed over and ReadWholeFile meets the problem
    // itself. The limit is 256 * 2^20 = 268435456 bytes, and a file of exactly that size is still
    // read.
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaximumTextGridBytes)
        throw TextGridError(path + ": too large for a TextGrid (" + std::to_string(size) +
                            " bytes; at most " + std::to_string(kMaximumTextGridBytes) + ")");
    const std::string bytes = ReadWholeFile(path);
    try {
        // Only parsing is inside the try: errors from ReadWholeFile go to the caller unchanged,
        // while a parse error is thrown anew with the path in front.
        return ParseTextGrid(bytes);
    } catch (const TextGridError& e) {
        throw TextGridError(path + ": " + e.what());
    }
}

std::optional<std::string> TextGridBeside(const std::string& recordingPath) {
    const std::filesystem::path recording(recordingPath);
    // The first spelling that exists wins. Only the last extension is replaced, so "a.b.wav" looks
    // for "a.b.TextGrid".
    for (const char* extension : {".TextGrid", ".textgrid", ".TEXTGRID"}) {
        std::filesystem::path candidate = recording;
        candidate.replace_extension(extension);
        std::error_code ec;
        // A recording path that is itself a TextGrid doesn't find itself. With the error code
        // given, a failed lookup counts as no file instead of throwing.
        if (candidate != recording && std::filesystem::is_regular_file(candidate, ec))
            return candidate.string();
    }
    return std::nullopt;
}

bool HasTextGridExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // std::tolower is undefined for negative values other than EOF, which a plain char above 0x7F
    // may be; hence the cast to unsigned char.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".textgrid";
}

}  // namespace larkspur
