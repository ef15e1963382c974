/*
 * Scans the text once, left to right, and turns it into strings, numbers and flags, each with the
 * line it starts on. The character at the current position chooses a branch, and that branch moves
 * the position past what it takes, which is what ends the loop. Names, bracketed indexes, "=", ":"
 * and comments yield no token. Position and line count advance together in one function, so a
 * token or an error can name its line. The first malformed piece throws, and the tokens gathered
 * up to then are dropped.
 */
#include "document/praat_text_tokens.h"

#include <charconv>
#include <cmath>

namespace larkspur {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool StartsNumber(char c) {
    return IsDigit(c) || c == '-' || c == '+' || c == '.';
}

class Tokenizer {
  public:
    explicit Tokenizer(std::string_view text) : text_(text) {}

    std::vector<PraatToken> Run() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (IsSpace(c)) {
                Advance();
            } else if (c == '!') {
                SkipTo('\n');
            } else if (c == '"') {
                ReadString();
            } else if (c == '<') {
                ReadFlag();
            } else if (c == '[') {
                // The index in "[2]" has to be dropped whole; its 2 would otherwise come out as a
                // number token among the values.
                SkipPast(']');
            } else if (c == '=' || c == ':') {
                Advance();
            } else if (StartsNumber(c)) {
                ReadNumber();
            } else if (IsLetter(c)) {
                SkipName();
            } else {
                Fail("unexpected character '" + std::string(1, c) + "'");
            }
        }
        return std::move(tokens_);
    }

  private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw TextGridError("line " + std::to_string(line_) + ": " + what);
    }

    void Advance() {
        if (text_[pos_] == '\n') ++line_;
        ++pos_;
    }

    void SkipTo(char end) {
        while (pos_ < text_.size() && text_[pos_] != end) Advance();
    }

    void SkipPast(char end) {
        const int start = line_;
        SkipTo(end);
        if (pos_ == text_.size()) {
            // The search has run to the end of the text, so the line goes back to where the
            // bracket opened; the error would otherwise name the last line.
            line_ = start;
            Fail(std::string("no closing '") + end + "'");
        }
        Advance();
    }

    void SkipName() {
        while (pos_ < text_.size() &&
               (IsLetter(text_[pos_]) || IsDigit(text_[pos_]) || text_[pos_] == '?'))
            Advance();
    }

    void ReadString() {
        PraatToken token{PraatTokenKind::String, {}, 0, line_};
        Advance();
        for (;;) {
            if (pos_ == text_.size()) {
                line_ = token.line;
                Fail("a text in quotes has no closing quote");
            }
            const char c = text_[pos_];
            Advance();
            if (c != '"') {
                token.text += c;
            } else if (pos_ < text_.size() && text_[pos_] == '"') {
                // Two quotes in a row stand for one: "a""b" gives a"b, while "" alone gives an
                // empty string. Line breaks inside the quotes are kept as text.
                token.text += '"';
                Advance();
            } else {
                break;
            }
        }
        tokens_.push_back(std::move(token));
    }

    void ReadFlag() {
        const std::size_t start = pos_;
        const int line = line_;
        SkipPast('>');
        tokens_.push_back(
            {PraatTokenKind::Flag, std::string(text_.substr(start, pos_ - start)), 0, line});
    }

    void ReadNumber() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !IsSpace(text_[pos_]) && text_[pos_] != '!') Advance();
        std::string_view word = text_.substr(start, pos_ - start);
        // std::from_chars accepts a minus but no plus, so "+0.5" is parsed, and kept in the token,
        // as 0.5.
        if (!word.empty() && word.front() == '+') word.remove_prefix(1);
        double value = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
        // The number must fill the whole word, so "12ms" is refused. The finite check is for words
        // such as "-inf", which std::from_chars accepts.
        if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value))
            Fail("\"" + std::string(text_.substr(start, pos_ - start)) + "\" is not a number");
        tokens_.push_back({PraatTokenKind::Number, std::string(word), value, line_});
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::vector<PraatToken> tokens_;
};

}  // namespace

std::vector<PraatToken> TokenizePraatText(std::string_view utf8) {
    return Tokenizer(utf8).Run();
}

}  // namespace larkspur
