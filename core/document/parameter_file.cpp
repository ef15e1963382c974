#include "document/parameter_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <new>
#include <optional>
#include <vector>

#include "common/saturating_trunc.h"
#include "document/larkspur_doc.h"
#include "document/number_text.h"
#include "document/split_string.h"
#include "document/whole_file.h"

namespace larkspur {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr char kTab = '\t';
constexpr std::size_t kMinimumFileBytes = 101;
constexpr int kFirstAnchorLine = 8;  // 0-based: after the geometry, flags, colours and shown lines

// Splits like SplitString, but into views of the original text (no copies): the parts before
// each delimiter, and the rest when it is not empty.
std::vector<std::string_view> SplitViews(std::string_view text, std::string_view delimiter) {
    std::vector<std::string_view> parts;
    std::size_t at;
    while ((at = text.find(delimiter)) != std::string_view::npos) {
        parts.push_back(text.substr(0, at));
        text.remove_prefix(at + delimiter.size());
    }
    if (!text.empty()) parts.push_back(text);
    return parts;
}

// The lines of a parameter file. It is written with CR LF, but a file any script wrote with LF
// alone reads the same: the text is split at LF and a CR before it belongs to the line end.
std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines = SplitViews(text, "\n");
    for (std::string_view& line : lines) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    return lines;
}

std::vector<std::string_view> SplitValues(std::string_view line) {
    return SplitViews(line, std::string_view(&kTab, 1));
}

// SplitValues into a vector that is reused from line to line.
void SplitValuesInto(std::string_view line, std::vector<std::string_view>& values) {
    values.clear();
    std::size_t at;
    while ((at = line.find(kTab)) != std::string_view::npos) {
        values.push_back(line.substr(0, at));
        line.remove_prefix(at + 1);
    }
    if (!line.empty()) values.push_back(line);
}

// Writes straight into a buffer that grows ahead of the text (a table is hundreds of thousands
// of values); Take cuts it to the text.
class TextBuilder {
  public:
    explicit TextBuilder(std::size_t reserve) { text_.resize(reserve); }
    void Value(long long value) {
        Room(kLongestNumber + 1);
        char* at = text_.data() + size_;
        char* end = std::to_chars(at, at + kLongestNumber, value).ptr;
        *end = kTab;
        size_ += static_cast<std::size_t>(end - at) + 1;
    }
    void Value(std::string_view value) {
        Room(value.size() + 1);
        value.copy(text_.data() + size_, value.size());
        size_ += value.size();
        text_[size_++] = kTab;
    }
    void EndLine() {
        Room(kLineEnd.size());
        kLineEnd.copy(text_.data() + size_, kLineEnd.size());
        size_ += kLineEnd.size();
    }
    std::string Take() {
        text_.resize(size_);
        return std::move(text_);
    }

  private:
    static constexpr std::size_t kLongestNumber = 24;
    void Room(std::size_t more) {
        if (size_ + more > text_.size()) text_.resize(std::max(2 * text_.size(), size_ + more));
    }

    std::string text_;
    std::size_t size_ = 0;
};

long long TruncateToInteger(double value) {
    return SaturatingTrunc<long long>(value);
}

bool IsWritten(const ParameterSet& parameters, int row, bool allParameters) {
    return allParameters || parameters[row].shown;
}

// True when an extended row is written with something a version-50 file has no place for: a
// shown flag, or in the all-parameters form a value other than the factory default or an
// anchor. Otherwise the extended rows are left out and the text is exactly version 50.
bool WritesExtendedRows(const CLarkspurDoc& doc, bool allParameters) {
    const ParameterSet& parameters = doc.currentChannel.parameters;
    const ParameterSet& factory = FactoryParameters();
    const CellTable& table = doc.table;
    for (int r = kClassicParameterCount; r < kParameterCount; ++r) {
        if (parameters[r].shown) return true;
        if (!allParameters) continue;
        for (int c = 0; c < table.ColumnCount(); ++c) {
            const Cell& cell = table.ColumnCells(c)[r];
            if (cell.anchor) return true;
            if (TruncateToInteger(table.GetCellValue(c, r)) != factory[r].defaultValue) return true;
        }
    }
    return false;
}

bool IsSymbolVersion(int version) {
    return version == kParameterFileVersion || version == kExtendedParameterFileVersion;
}

}  // namespace

std::string WriteParameterText(const CLarkspurDoc& doc, bool allParameters) {
    const CChannels& channel = doc.currentChannel;
    const ParameterSet& parameters = channel.parameters;
    const CellTable& table = doc.table;
    const int columns = table.ColumnCount();
    const bool extended = WritesExtendedRows(doc, allParameters);
    const int rowsInText = extended ? kParameterCount : kClassicParameterCount;

    // (row, column), ordered by row then column. The cells of a column lie together: they are
    // looked through column by column, and the few anchors sorted afterwards.
    std::vector<std::pair<int, int>> anchors;
    for (int c = 0; c < columns; ++c) {
        const Cell* column = table.ColumnCells(c);
        for (int r = 0; r < rowsInText; ++r) {
            if (column[r].anchor && IsWritten(parameters, r, allParameters))
                anchors.emplace_back(r, c);
        }
    }
    std::sort(anchors.begin(), anchors.end());

    TextBuilder out(static_cast<std::size_t>(columns) * kParameterCount * 6 + 1024);
    out.Value(TruncateToInteger(channel.fileLengthMs));
    out.Value(TruncateToInteger(channel.sampleRate));
    out.Value(channel.intervalMs);
    out.EndLine();

    out.Value(channel.cascadeParallel ? 1 : 0);
    out.Value(static_cast<long long>(anchors.size()));
    for (int i = 0; i < 7; ++i) out.Value(0);
    out.Value(extended ? kExtendedParameterFileVersion : kParameterFileVersion);
    out.EndLine();

    for (int i = 0; i < 10; ++i) {
        const Colour colour = doc.settings.groupColours[i];
        out.Value(RedOf(colour));
        out.Value(GreenOf(colour));
        out.Value(BlueOf(colour));
    }
    out.EndLine();

    for (int i = 0; i < kClassicParameterCount; ++i) {
        out.Value(parameters[i].shown ? 1 : 0);
        if (i % 10 == 9) out.EndLine();
    }
    if (extended) {
        for (int r = kClassicParameterCount; r < kParameterCount; ++r)
            out.Value(table.RowHeading(r) + (parameters[r].shown ? ",1" : ",0"));
    }
    out.EndLine();

    if (!anchors.empty()) {
        for (std::size_t i = 0; i < anchors.size(); ++i) {
            const auto [row, column] = anchors[i];
            out.Value(table.RowHeading(row) + "," + std::to_string(column));
            if (i % 10 == 9) out.EndLine();
        }
        out.EndLine();
    }

    for (int r = 0; r < rowsInText; ++r) {
        if (IsWritten(parameters, r, allParameters)) out.Value(table.RowHeading(r));
    }
    out.EndLine();
    // Without columns the text would end at the names line, one line short of the ten a
    // parameter file must have to be recognised; an empty line keeps it readable (readers take
    // no data from it, as the table has no column for it).
    if (columns == 0) out.EndLine();

    std::vector<int> writtenRows;
    for (int r = 0; r < rowsInText; ++r) {
        if (IsWritten(parameters, r, allParameters)) writtenRows.push_back(r);
    }
    for (int c = 0; c < columns; ++c) {
        for (int r : writtenRows) out.Value(TruncateToInteger(table.GetCellValue(c, r)));
        out.EndLine();
    }
    return out.Take();
}

void SaveParameterFile(CLarkspurDoc& doc, const std::string& path, bool allParameters) {
    WriteBufferToFile(path, WriteParameterText(doc, allParameters));
    doc.modified = false;
}

bool IsParameterText(std::string_view text) {
    const std::vector<std::string_view> lines = SplitLines(text);
    if (lines.size() < 10) return false;
    const std::vector<std::string_view> values = SplitValues(lines[1]);
    if (values.size() < 10) return false;
    const std::int32_t version = ReadIntPrefix(values[9]);
    return version >= 0 && version <= 100;
}

ParameterFileCheck AcceptParameterFile(CLarkspurDoc& doc, std::string text) {
    if (text.size() < kMinimumFileBytes) return ParameterFileCheck::TooShort;
    if (!IsParameterText(text)) return ParameterFileCheck::NotParameter;
    doc.fileText = std::move(text);
    return ParameterFileCheck::Accepted;
}

namespace {

class ParameterTextReader {
  public:
    ParameterTextReader(CLarkspurDoc& doc, std::string_view text, ParameterValueTarget& target)
        : doc_(doc), channel_(doc.currentChannel), target_(target), lines_(SplitLines(text)) {}

    bool Read() {
        channel_.sampleRate = 0;
        channel_.fileLengthMs = 0;
        channel_.rowCount = 0;
        channel_.intervalMs = 0;
        channel_.columnCount = 0;
        channel_.fileAnchorCount = 0;

        if (lines_.size() < 2) return false;
        const auto header = SplitValues(lines_[1]);
        if (header.size() < 10) return false;
        version_ = ReadIntPrefix(header[9]);
        if (version_ < 0 || version_ > 100) return false;

        if (!ReadGeometry()) return false;

        // Any non-zero method value means cascade-parallel, as the synthesis run reads it.
        channel_.cascadeParallel = ReadIntPrefix(header[0]) != 0;
        channel_.parallelOnly = !channel_.cascadeParallel;
        channel_.fileAnchorCount = ReadIntPrefix(header[1]);

        ReadColourTriplets();
        if (!ReadShownFlags()) return false;
        if (!RebuildCells()) return false;

        std::size_t next = kFirstAnchorLine;
        if (channel_.fileAnchorCount > 0 && !ReadAnchors(next)) return false;
        if (!ReadData(next)) return false;

        ApplyGroupColours();
        channel_.tableChanged = true;
        return true;
    }

    // The message shown for the failure, or empty when the reader gave up without one.
    const std::string& Refusal() const { return refusal_; }

  private:
    // Shows the message of a failure and keeps it for the caller.
    bool Refuse(const std::string& message) {
        doc_.ui().Message(message);
        refusal_ = message;
        return false;
    }

    std::string_view Line(std::size_t index) const {
        return index < lines_.size() ? lines_[index] : std::string_view();
    }

    bool ReadGeometry() {
        const auto values = SplitValues(Line(0));
        if (values.size() < 3) return false;
        // A first line that does not start with three numbers (a byte-order mark, a word, a
        // hexadecimal number) is a damaged file, not a table of no columns.
        for (std::size_t i = 0; i < 3; ++i) {
            if (!IsDecimalNumber(values[i])) {
                return Refuse(kMalformedGeometryMessage);
            }
        }
        channel_.fileLengthMs = ReadDoublePrefix(values[0]);
        channel_.sampleRate = ReadDoublePrefix(values[1]);
        channel_.intervalMs = ReadIntPrefix(values[2]);
        // A table needs a positive interval and a length that gives a table that can be made.
        if (channel_.intervalMs <= 0) {
            return Refuse("The file's time interval must be at least 1 ms.");
        }
        const double columns = channel_.fileLengthMs / channel_.intervalMs;
        if (!(columns >= 0) || columns > kMaxTableColumns) {
            return Refuse("The file's table length is out of range.");
        }
        channel_.columnCount = static_cast<std::int32_t>(columns);
        return true;
    }

    void ReadColourTriplets() {
        const auto values = SplitValues(Line(2));
        for (std::size_t i = 0; i < 30; ++i) {
            colourValues_[i] = i < values.size() ? ReadIntPrefix(values[i]) : 0;
        }
    }

    bool ReadShownFlags() {
        int index = 0;
        for (std::size_t line = 3; line <= 7; ++line) {
            const int wanted = line == 7 ? 8 : 10;
            const auto values = SplitValues(Line(line));
            if (static_cast<int>(values.size()) < wanted) return false;
            for (int k = 0; k < wanted; ++k) {
                // Any non-zero flag counts as shown (and is written back as 1).
                channel_.parameters[index++].shown = ReadIntPrefix(values[k]) != 0;
            }
        }
        // The extended rows are hidden unless a version-51 flag entry shows them.
        const ParameterSet& factory = FactoryParameters();
        for (int r = kClassicParameterCount; r < kParameterCount; ++r)
            channel_.parameters[r].shown = factory[r].shown;
        if (version_ == kExtendedParameterFileVersion && !ReadExtendedFlags(SplitValues(Line(7))))
            return false;
        int shown = 0;
        for (const ParameterInfo& info : channel_.parameters) shown += info.shown ? 1 : 0;
        channel_.rowCount = shown;
        return true;
    }

    // The "symbol,flag" entries after the eight classic flags of the last flags line.
    bool ReadExtendedFlags(const std::vector<std::string_view>& values) {
        for (std::size_t k = kClassicParameterCount % 10; k < values.size(); ++k) {
            const auto parts = SplitViews(values[k], ",");
            const int row = parts.size() == 2 ? FindParameterExact(parts[0]) : -1;
            if (!IsExtendedParameter(row) || !IsDecimalNumber(parts[1])) {
                return Refuse("The shown flag \"" + std::string(values[k]) +
                              "\" is not an extended parameter's symbol, a comma and 0 or 1.");
            }
            channel_.parameters[row].shown = ReadIntPrefix(parts[1]) != 0;
        }
        return true;
    }

    bool RebuildCells() {
        try {
            target_.Make(channel_.columnCount, channel_.parameters);
        } catch (const std::bad_alloc&) {
            return Refuse("Not enough memory for a table of this length.");
        } catch (const std::length_error&) {
            return Refuse("Not enough memory for a table of this length.");
        }
        return true;
    }

    bool ReadAnchors(std::size_t& next) {
        const int count = channel_.fileAnchorCount;
        const int fullLines = count / 10;
        for (int line = 0; line <= fullLines; ++line) {
            const int wanted = line < fullLines ? 10 : count % 10;
            const auto entries = SplitValues(Line(next++));
            if (static_cast<int>(entries.size()) < wanted) {
                return Refuse(kWrongAnchorCountMessage);
            }
            for (int k = 0; k < wanted; ++k) ApplyAnchorEntry(entries[k]);
        }
        return true;
    }

    void ApplyAnchorEntry(std::string_view entry) {
        int column = -1;
        int row = -1;
        if (IsSymbolVersion(version_)) {
            const auto parts = SplitViews(entry, ",");
            if (parts.empty()) return;
            if (parts.size() < 2) return;  // no column: not an anchor entry
            row = CellTable::FindParameterRow(std::string(parts[0]));
            // A version-50 file has no extended rows: such an entry is no row heading of it.
            if (version_ == kParameterFileVersion && IsExtendedParameter(row)) return;
            column = ReadIntPrefix(parts[1]);
        } else {
            // Older files number anchors over the shown rows: n = column * rowCount + row.
            if (channel_.rowCount <= 0) return;
            const std::int32_t n = ReadIntPrefix(entry);
            column = n / channel_.rowCount;
            row = n % channel_.rowCount;
        }
        target_.Anchor(column, row);
    }

    // Names of files before version 51 are matched among the classic symbols only.
    bool IsKnownName(std::string_view name) const {
        const std::optional<int> row = FindParameterByPrefix(name);
        if (row && *row < kClassicParameterCount) return true;
        return version_ == 30 && name == "atv";
    }

    // Version 51: the parameter of each position is the one its name on the names line names.
    bool TargetsByName(const std::vector<std::string_view>& names, std::vector<int>& targets) {
        std::array<bool, kParameterCount> named{};
        for (std::string_view name : names) {
            const std::optional<int> row = FindParameterByPrefix(name);
            if (!row) {
                return Refuse("The names line holds \"" + std::string(name) +
                              "\", which is not a parameter's symbol.");
            }
            if (named[*row]) {
                return Refuse("The names line names \"" + std::string(name) + "\" twice.");
            }
            named[*row] = true;
            targets.push_back(*row);
        }
        doc_.saveAllParameters = std::all_of(named.begin(), named.end(), [](bool n) { return n; });
        return true;
    }

    bool ReadData(std::size_t namesLine) {
        const auto names = SplitValues(Line(namesLine));
        if (version_ == kExtendedParameterFileVersion) {
            std::vector<int> targets;
            if (!TargetsByName(names, targets)) return false;
            return ReadValues(namesLine, targets, static_cast<int>(targets.size()));
        }
        int known = 0;
        for (std::string_view name : names) known += IsKnownName(name) ? 1 : 0;

        std::vector<int> targets;  // parameter index of each value position
        if (known == kClassicParameterCount) {
            doc_.saveAllParameters = true;
            for (int r = 0; r < kClassicParameterCount; ++r) targets.push_back(r);
        } else {
            doc_.saveAllParameters = false;
            for (int r = 0; r < kClassicParameterCount; ++r) {
                if (channel_.parameters[r].shown) targets.push_back(r);
            }
        }
        return ReadValues(namesLine, targets, known);
    }

    // Reads the data lines after the names line: value i of a line goes to row targets[i]. A
    // line with fewer than `needed` values fails the read.
    bool ReadValues(std::size_t namesLine, const std::vector<int>& targets, int needed) {
        const std::size_t available =
            lines_.size() > namesLine + 1 ? lines_.size() - namesLine - 1 : 0;
        const std::size_t dataLines =
            std::min<std::size_t>(available, static_cast<std::size_t>(channel_.columnCount));
        std::vector<std::string_view> values;
        std::vector<std::int32_t> numbers(targets.size());
        for (std::size_t c = 0; c < dataLines; ++c) {
            SplitValuesInto(lines_[namesLine + 1 + c], values);
            if (static_cast<int>(values.size()) < needed) {
                if (version_ != kExtendedParameterFileVersion) return false;
                return Refuse("Column " + std::to_string(c + 1) +
                              " has fewer values than the names line has names.");
            }
            const std::size_t count = std::min(values.size(), targets.size());
            for (std::size_t i = 0; i < count; ++i) numbers[i] = ReadIntPrefix(values[i]);
            // c is below columnCount, the table's width, and every target is a row.
            target_.SetColumn(static_cast<int>(c), std::span(targets).first(count),
                              std::span(numbers).first(count));
        }
        return true;
    }

    void ApplyGroupColours() {
        // A colour keeps the low byte of each component, so the test is on those bytes too.
        const bool noColours = (colourValues_[28] & 0xFF) == 0 && (colourValues_[29] & 0xFF) == 0;
        for (int i = 0; i < 10; ++i) {
            const int red = colourValues_[3 * i];
            const int green = noColours ? 255 : colourValues_[3 * i + 1];
            const int blue = noColours ? 255 : colourValues_[3 * i + 2];
            doc_.settings.groupColours[i] = MakeColour(red & 0xFF, green & 0xFF, blue & 0xFF);
        }
    }

    CLarkspurDoc& doc_;
    CChannels& channel_;
    ParameterValueTarget& target_;
    std::vector<std::string_view> lines_;
    std::int32_t version_ = 0;
    std::int32_t colourValues_[30] = {};
    std::string refusal_;
};

}  // namespace

namespace {

// The document's own cells.
class CellTarget final : public ParameterValueTarget {
  public:
    explicit CellTarget(CLarkspurDoc& doc) : doc_(doc) {}
    void Make(int columns, const ParameterSet& parameters) override {
        doc_.table.Rebuild(columns, parameters, false);
    }
    void Anchor(int column, int row) override {
        if (doc_.table.Contains(column, row)) {
            doc_.table.SetAnchor(column, row, true, doc_.anchorColour);
        }
    }
    void SetColumn(int column, std::span<const int> rows,
                   std::span<const std::int32_t> values) override {
        Cell* cells = &doc_.table.At(column, 0);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            Cell& cell = cells[rows[i]];
            cell.value = values[i];
            cell.hasValue = true;
        }
    }

  private:
    CLarkspurDoc& doc_;
};

}  // namespace

Outcome ReadParameterValues(CLarkspurDoc& doc, std::string_view text,
                            ParameterValueTarget& target) {
    ParameterTextReader reader(doc, text, target);
    if (reader.Read()) return Outcome::Done();
    return Outcome::Refused(reader.Refusal());
}

Outcome ReadParameterText(CLarkspurDoc& doc, std::string_view text) {
    CellTarget cells(doc);
    return ReadParameterValues(doc, text, cells);
}

}  // namespace larkspur
