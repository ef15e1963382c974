/*
 * Converts between tab-separated Klatt parameter text and the program's table, in both directions.
 * Reading first collects the constants and the timed rows in the file's own units, then settles
 * rate, interval and length, and only then converts and resamples, because a percentage of open
 * phase cannot become samples before the rate and the frame's f0 are known. Writing turns the
 * units back, puts rows that stay the same among the constants and the others under the varied
 * marker. Malformed input ends in a TableFormatError, while whatever can merely not be carried
 * over is reported as a note.
 */
#include "document/klp_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>

#include "document/cell_table.h"
#include "document/decimal_text.h"
#include "document/klatt_symbols.h"
#include "document/larkspur_doc.h"
#include "document/table_resampling.h"

namespace larkspur {

namespace {

// Both the reader and the writer use this line to part the constants from the timed rows.
constexpr std::string_view kVariedMarker = "__varied_params__";
// The two rates a table can synthesize at. The reader picks one by the midpoint between them, and
// the writer by whether high band rows are shown.
constexpr double kLowRate = 11025.0;
constexpr double kHighRate = 22050.0;
// The period an oq percentage is taken of in a frame without voicing (f0 of 0).
constexpr double kUnvoicedReferenceHz = 100.0;
// Converted values are kept as whole numbers inside this range, so that every front end can
// hold them; a value beyond it is clamped and said.
constexpr double kLargestValue = 1e9;
// The source switch of a Klatt parameter file that asks for an impulse train.
constexpr double kImpulseSource = 1;

// The views point into the text, which must outlive them. Blank lines are kept, so an index into
// the result still gives the right line number in an error message. A final line break adds no
// empty line at the end.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Empty fields are kept, so that a value stays under its header name: two tabs in a row give an
// empty field between them. The result has at least one field, even for an empty line, which is
// why callers may read the first one unchecked.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t at;
    while ((at = line.find('\t')) != std::string_view::npos) {
        fields.push_back(TrimField(line.substr(0, at)));
        line.remove_prefix(at + 1);
    }
    fields.push_back(TrimField(line));
    return fields;
}

// A constant line: the symbol and the value, split at a tab or, failing that, at spaces.
std::vector<std::string_view> ConstantFields(std::string_view line) {
    std::vector<std::string_view> fields = Fields(line);
    // Dropping empty fields lets several tabs stand between symbol and value for alignment.
    fields.erase(std::remove(fields.begin(), fields.end(), std::string_view()), fields.end());
    if (fields.size() != 1) return fields;
    const std::string_view only = fields[0];
    const std::size_t space = only.find(' ');
    if (space == std::string_view::npos) return fields;
    // Only the first space splits, so "f0 100 5" gives "f0" and "100 5", still two fields; the
    // second must then pass as a number.
    return {only.substr(0, space), TrimField(only.substr(space + 1))};
}

bool IsBlank(std::string_view line) {
    return TrimField(line).empty();
}

// Indexes count from 0, the lines in messages from 1.
std::string LineText(std::size_t index) {
    return "line " + std::to_string(index + 1);
}

std::string Number(double value) {
    return DecimalText(value, 4);
}

// Where each symbol of the file goes: a parameter row, the geometry or nowhere.
struct Column {
    std::string name;
    // Empty for a symbol that was not found. Such a column is still stored, because the values of
    // a row are matched to columns by position.
    std::optional<KlattSymbol> entry;
};

// Reads one text once: Read moves the result out at its end, so a second call on the same reader
// would start from a used-up state. It holds views into the text, which must stay alive until Read
// returns.
class KlpReader {
  public:
    KlpReader(std::string_view text, const ParameterSet& parameters)
        : lines_(Lines(text)), defaults_(DefaultColumn(parameters)) {}

    TableImport Read() {
        std::size_t next = ReadConstants();
        // Without a marker the index equals the line count and the file consists of constants
        // only; otherwise the varied part starts on the line after it.
        if (next < lines_.size()) ReadVaried(next + 1);
        DecideGeometry();
        BuildColumns();
        return std::move(import_);
    }

  private:
    // Because this never returns, code after a failed check may use the optional value without
    // testing it again.
    [[noreturn]] static void Fail(std::size_t line, const std::string& why) {
        throw TableFormatError(LineText(line) + ": " + why);
    }

    void Note(const std::string& note) { import_.notes.push_back(note); }

    // The constants up to the varied marker; the index of the marker (or the end).
    std::size_t ReadConstants() {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            if (IsBlank(lines_[i])) continue;
            if (TrimField(lines_[i]) == kVariedMarker) return i;
            const std::vector<std::string_view> fields = ConstantFields(lines_[i]);
            if (fields.size() != 2) Fail(i, "a constant is a symbol and a value");
            const std::optional<double> value = FieldNumber(fields[1]);
            if (!value) {
                Fail(i, "the value \"" + std::string(fields[1]) + "\" of " +
                            std::string(fields[0]) + " is not a number");
            }
            TakeConstant(std::string(fields[0]), *value);
        }
        return lines_.size();
    }

    void TakeConstant(const std::string& name, double value) {
        const std::optional<KlattSymbol> entry = FindKlattSymbol(name);
        if (!entry) {
            Note(name + " = " + Number(value) + " is not a symbol this program knows; left out");
        } else if (entry->unit == KlattUnit::NoCounterpart) {
            Note(name + " = " + Number(value) + " has no counterpart in this program; left out");
        } else if (entry->unit == KlattUnit::Geometry) {
            // Stored under the symbol table's spelling, which is what Geometry looks up. A
            // repeated symbol overwrites the earlier value.
            geometry_[std::string(entry->symbol)] = value;
        } else {
            // Kept in the file's units and order; ConvertedRows applies them in turn, so the last
            // of several values for one row wins.
            constants_.push_back({entry->row, value});
            import_.given[entry->row] = true;
        }
    }

    void ReadVaried(std::size_t from) {
        std::size_t header = from;
        while (header < lines_.size() && IsBlank(lines_[header])) ++header;
        // A marker with nothing after it is accepted and leaves the file with its constants alone.
        if (header >= lines_.size()) return;
        const std::vector<std::string_view> names = Fields(lines_[header]);
        if (!SameText(names[0], "msec")) Fail(header, "the varied header must start with msec");
        // Counts the msec column too, so a header of msec, f0 and av gives 3 and the parameter
        // columns are 1 and 2.
        std::size_t valueCount = names.size();
        if (valueCount > 1 && SameText(names.back(), "notes")) {
            // A notes column counts only as the last one, and its text is never parsed as a
            // number.
            --valueCount;
            hasNotesColumn_ = true;
        }
        ReadHeader(names, valueCount, header);
        for (std::size_t i = header + 1; i < lines_.size(); ++i) {
            if (!IsBlank(lines_[i])) ReadRow(i, valueCount);
        }
        if (notedRows_ > 0) {
            Note("the notes of " + std::to_string(notedRows_) +
                 " rows have no place in a table and were left out");
        }
    }

    static bool SameText(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            // The cast is needed because tolower is undefined for negative char values, which
            // bytes above 127 can be.
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        }
        return true;
    }

    void ReadHeader(const std::vector<std::string_view>& names, std::size_t valueCount,
                    std::size_t line) {
        // Starts after msec, so field k of a row belongs to columns_[k - 1].
        for (std::size_t k = 1; k < valueCount; ++k) {
            const std::string name(names[k]);
            const std::optional<KlattSymbol> entry = FindKlattSymbol(name);
            if (entry && entry->unit == KlattUnit::Geometry) {
                Fail(line, name + " cannot vary over time");
            }
            if (!entry) {
                Note(name + " (varied) is not a symbol this program knows; left out");
            } else if (entry->unit == KlattUnit::NoCounterpart) {
                Note(name + " (varied) has no counterpart in this program; left out");
            } else {
                import_.given[entry->row] = true;
            }
            // Unknown symbols and those without a counterpart are stored as well; skipping them
            // here would shift the later values into the wrong columns.
            columns_.push_back({name, entry});
        }
    }

    void ReadRow(std::size_t line, std::size_t valueCount) {
        const std::vector<std::string_view> fields = Fields(lines_[line]);
        // A row may lack its notes field, but not a value.
        if (fields.size() < valueCount) {
            Fail(line, "the row has " + std::to_string(fields.size()) + " values, the header " +
                           std::to_string(valueCount));
        }
        if (fields.size() > valueCount && !hasNotesColumn_) {
            Fail(line, "the row has more values than the header names");
        }
        if (fields.size() > valueCount) {
            for (std::size_t k = valueCount; k < fields.size(); ++k) {
                if (!fields[k].empty()) {
                    ++notedRows_;
                    // Counts the row once, even if tabs inside its note split it into several
                    // fields.
                    break;
                }
            }
        }
        Row row;
        for (std::size_t k = 0; k < valueCount; ++k) {
            const std::optional<double> value = FieldNumber(fields[k]);
            if (!value) {
                const std::string name = k == 0 ? "msec" : columns_[k - 1].name;
                Fail(line, "the value \"" + std::string(fields[k]) + "\" of " + name +
                               " is not a number");
            }
            if (k == 0) {
                row.timeMs = *value;
            } else {
                row.values.push_back(*value);
            }
        }
        // Equal times are refused as well, so no two rows claim the same moment when the table is
        // resampled.
        if (!rows_.empty() && row.timeMs <= rows_.back().timeMs) {
            Fail(line, "the times in msec must increase from row to row");
        }
        rows_.push_back(std::move(row));
    }

    std::optional<double> Geometry(const char* symbol) const {
        const auto found = geometry_.find(symbol);
        if (found == geometry_.end()) return std::nullopt;
        return found->second;
    }

    void DecideGeometry() {
        // The order matters: the length is counted in intervals, so DecideInterval must have run
        // before DecideLength, and both need the rows already read.
        DecideRate();
        DecideInterval();
        DecideLength();
    }

    void DecideRate() {
        const std::optional<double> rate = Geometry("sr");
        // The midpoint is 16537.5 Hz: an sr of 16000 gives 11025 and one of 20000 gives 22050,
        // both with a note that the rate was changed.
        import_.highRate = rate && *rate > (kLowRate + kHighRate) / 2;
        rate_ = import_.highRate ? kHighRate : kLowRate;
        if (!rate) {
            Note("the file gives no sr; the table synthesizes at 11025 Hz");
        } else if (*rate != rate_) {
            Note("sr = " + Number(*rate) + " Hz is not a rate of this program; the table " +
                 "synthesizes at " + Number(rate_) + " Hz");
        }
        const int formants = import_.highRate ? 8 : 5;
        if (const std::optional<double> count = Geometry("nf"); count && *count != formants) {
            Note("nf = " + Number(*count) + " has no counterpart: at " + Number(rate_) +
                 " Hz this program synthesizes " + std::to_string(formants) + " cascade formants");
        }
    }

    void DecideInterval() {
        std::optional<double> interval = Geometry("ui");
        // Without ui, the distance between the first two rows stands in for it; later rows may be
        // spaced differently.
        if (!interval && rows_.size() >= 2) interval = rows_[1].timeMs - rows_[0].timeMs;
        if (!interval) {
            Note("the file gives no ui; the table has an interval of 10 ms");
            interval = 10;
        }
        // Written as a negated comparison so that a NaN is refused too.
        if (!(*interval > 0)) throw TableFormatError("the update interval ui must be above 0 ms");
        fileIntervalMs_ = *interval;
        // An interval of 6.4 ms becomes 6, and 0.3 would round to 0 but is raised to 1, since the
        // length is divided by it. The unrounded value stays in fileIntervalMs_.
        const double kept = std::max(1.0, std::round(*interval));
        // Has to come before the cast, which is undefined for a value an int cannot hold.
        if (kept > kLargestValue) throw TableFormatError("the update interval ui is too long");
        import_.intervalMs = static_cast<int>(kept);
        if (kept != *interval) {
            Note("ui = " + Number(*interval) + " ms is not a whole number of milliseconds; the " +
                 "table was resampled to " + std::to_string(import_.intervalMs) + " ms");
        }
    }

    void DecideLength() {
        std::optional<double> length = Geometry("du");
        if (!length && rows_.empty()) {
            throw TableFormatError(
                "the file gives neither du nor varied rows: its length is "
                "unknown");
        }
        // Uses the file's own interval, not the rounded one: 50 rows at 6.4 ms last 320 ms, which
        // gives 53 columns of 6 ms.
        if (!length) length = static_cast<double>(rows_.size()) * fileIntervalMs_;
        if (!(*length >= 0)) throw TableFormatError("the duration du must not be negative");
        // A remainder shorter than an interval is dropped: 505 ms at 10 ms gives 50 columns and a
        // length of 500 ms.
        const double columns = std::floor(*length / import_.intervalMs);
        if (columns > kMaxTableColumns || columns > kMaxImportedColumns) {
            throw TableFormatError("the duration du is too long");
        }
        columnCount_ = static_cast<int>(columns);
        import_.lengthMs = columns * import_.intervalMs;
        // One interval of slack allows a closing row at the very end: with 500 ms at 10 ms, a last
        // row at 500 passes silently and one at 510 is noted.
        if (!rows_.empty() && rows_.back().timeMs >= import_.lengthMs + fileIntervalMs_) {
            Note("varied rows after du = " + Number(*length) + " ms were left out");
        }
    }

    // A value in this program's units, whole and within what a table holds.
    double Converted(int row, double value) {
        const double rounded = std::round(value);
        const double kept = std::clamp(rounded, -kLargestValue, kLargestValue);
        if (kept != rounded) {
            Note(FactoryParameters()[row].symbol + " " + Number(value) + " was clamped to " +
                 Number(kept));
        }
        return kept;
    }

    // The file's rows (or a single row of constants) in this program's units.
    std::vector<ColumnValues> ConvertedRows() {
        // Values are layered: the document's defaults, then the file's constants, then the frame's
        // own varied values, each replacing the one before.
        ColumnValues base = defaults_;
        std::map<int, double> percents;  // oq is converted per frame, once f0 is known
        const auto take = [&](ColumnValues& column, const KlattSymbol& entry, double value) {
            if (entry.unit == KlattUnit::OpenPercent) {
                percents[entry.row] = value;
            } else {
                column[entry.row] = TableValue(entry, value);
            }
        };
        for (const auto& [row, value] : constants_) take(base, *KlattSymbolOfRow(row), value);
        std::vector<ColumnValues> converted;
        // A file without varied rows still yields one row, made from defaults and constants.
        const std::size_t count = std::max<std::size_t>(rows_.size(), 1);
        for (std::size_t i = 0; i < count; ++i) {
            ColumnValues column = base;
            // A fresh copy for each frame keeps a varied percentage from reaching the next frame,
            // while a constant one is converted anew at every f0.
            std::map<int, double> framePercents = percents;
            if (i < rows_.size()) {
                for (std::size_t k = 0; k < columns_.size(); ++k) {
                    const auto& entry = columns_[k].entry;
                    if (!entry || entry->row < 0) continue;
                    // Must not go through take, which would put the percentage into the shared
                    // map, too late for this frame's copy.
                    if (entry->unit == KlattUnit::OpenPercent) {
                        framePercents[entry->row] = rows_[i].values[k];
                    } else {
                        take(column, *entry, rows_[i].values[k]);
                    }
                }
            }
            // The classic pulse takes its open phase in samples, the other models in percent.
            for (const auto& [row, percent] : framePercents) {
                // Runs after the columns loop, so ss and f0 are final whatever their order in the
                // header. At 11025 Hz, 50 percent at 100 Hz is 55.125 samples, at 200 Hz 27.5625.
                column[row] = column[kSs] >= 1 ? percent : OpenSamples(percent, column[kF0]);
            }
            // Rounding comes last, so that the open phase is worked out from the unrounded f0; the
            // 55.125 samples become 55 here.
            for (int r = 0; r < kParameterCount; ++r) column[r] = Converted(r, column[r]);
            converted.push_back(column);
        }
        return converted;
    }

    // A value of the file in this program's units (all but oq, which needs the frame's f0).
    double TableValue(const KlattSymbol& entry, double value) {
        switch (entry.unit) {
            case KlattUnit::Hertz:
                // The f0 row counts tenths of a hertz: 120.5 Hz becomes 1205.
                return value * 10;
            case KlattUnit::SourceModel:
                if (value == kImpulseSource && !impulseNoted_) {
                    // Raised so that a source given on every row yields a single note.
                    impulseNoted_ = true;
                    Note(
                        "ss = 1 (an impulse source) has no counterpart in this program; it is "
                        "synthesized with the classic pulse (ss 0)");
                }
                // The file numbers its sources one higher: its 2 is the classic pulse, 0 here.
                return value - 1;
            default:
                return value;
        }
    }

    double OpenSamples(double percent, double f0Tenths) const {
        // Expects f0 in tenths, as TableValue leaves it. The reference frequency also prevents a
        // division by zero in unvoiced frames.
        const double f0 = f0Tenths > 0 ? f0Tenths / 10 : kUnvoicedReferenceHz;
        return percent / 100 * rate_ / f0;
    }

    void BuildColumns() {
        const std::vector<ColumnValues> converted = ConvertedRows();
        std::vector<double> times;
        for (const Row& row : rows_) times.push_back(row.timeMs);
        // Matches the single row that ConvertedRows makes when the file has none, so there are as
        // many times as converted rows.
        if (times.empty()) times.push_back(0);
        import_.columns = ResampleColumns(times, converted, import_.intervalMs, columnCount_);
    }

    struct Row {
        double timeMs = 0;
        // One value per entry of columns_, in the same order and in the file's units.
        std::vector<double> values;
    };

    std::vector<std::string_view> lines_;
    ColumnValues defaults_;
    TableImport import_;
    std::map<std::string, double> geometry_;
    std::vector<std::pair<int, double>> constants_;
    std::vector<Column> columns_;
    std::vector<Row> rows_;
    bool hasNotesColumn_ = false;
    bool impulseNoted_ = false;
    int notedRows_ = 0;
    double rate_ = kLowRate;
    // The interval as the file gives it, possibly fractional; import_.intervalMs is the whole
    // number the table uses.
    double fileIntervalMs_ = 10;
    int columnCount_ = 0;
};

}  // namespace

bool IsKlattParameterText(std::string_view text) {
    for (std::string_view line : Lines(text)) {
        if (IsBlank(line)) continue;
        if (TrimField(line) == kVariedMarker) return true;
        const std::vector<std::string_view> fields = ConstantFields(line);
        // The first line with content decides: it must hold a known symbol and a number. Later
        // lines are not looked at, so a text recognized here can still fail to read.
        return fields.size() == 2 && FindKlattSymbol(fields[0]) && FieldNumber(fields[1]);
    }
    return false;
}

TableImport ReadKlattParameterText(std::string_view text, const ParameterSet& parameters) {
    return KlpReader(text, parameters).Read();
}

namespace {

bool RowVaries(const std::vector<ColumnValues>& columns, int row) {
    for (const ColumnValues& column : columns) {
        // Fractions are ignored, as in FileValue: 500.2 and 500.9 count as the same value. With no
        // columns the loop does not run, so front is never reached.
        if (std::trunc(column[row]) != std::trunc(columns.front()[row])) return true;
    }
    return false;
}

// An oq percentage follows the source model, and f0 where it is the classic pulse's samples.
bool Varies(const std::vector<ColumnValues>& columns, const KlattSymbol& entry) {
    if (RowVaries(columns, entry.row)) return true;
    if (entry.unit != KlattUnit::OpenPercent) return false;
    // A steady 50 samples at 11025 Hz is 45.3515 percent at 100 Hz but 90.703 at 200 Hz, so it
    // must be written per row although the table's row never changes.
    return RowVaries(columns, kSs) || (RowVaries(columns, kF0) && AnyClassicPulse(columns));
}

// The value of a row in the file's units.
std::string FileValue(const KlattSymbol& entry, const ColumnValues& column, double rate) {
    // Undoes the reader's conversions from the whole part of the cell: f0 1234 becomes 123.4, and
    // ss 0 becomes 2.
    const double value = std::trunc(column[entry.row]);
    switch (entry.unit) {
        case KlattUnit::Hertz:
            return DecimalText(value / 10, 1);
        case KlattUnit::SourceModel:
            return DecimalText(value + 1, 0);
        case KlattUnit::OpenPercent: {
            if (std::trunc(column[kSs]) >= 1) return DecimalText(value, 0);
            const double f0 = std::trunc(column[kF0]);
            const double hertz = f0 > 0 ? f0 / 10 : kUnvoicedReferenceHz;
            // The decimals let the sample count survive the way back: 55 samples at 100 Hz and
            // 11025 Hz are written as 49.8866, which reads as 54.99998 and rounds to 55.
            return DecimalText(value * 100 * hertz / rate, 4);
        }
        default:
            return DecimalText(value, 0);
    }
}

void NoteWhatIsLeftOut(const CLarkspurDoc& doc, const std::vector<ColumnValues>& columns,
                       std::vector<std::string>& notes) {
    const ParameterSet& parameters = doc.currentChannel.parameters;
    for (int r = 0; r < kParameterCount; ++r) {
        // Rows that have a symbol are written by the caller, so only the others can be lost.
        if (KlattSymbolOfRow(r)) continue;
        bool differs = false;
        for (const ColumnValues& column : columns) {
            differs = differs || std::trunc(column[r]) != parameters[r].defaultValue;
        }
        // A row still at its default is reported only if it is shown, which keeps the notes to
        // what the user set or sees.
        if (differs || parameters[r].shown) {
            notes.push_back(parameters[r].symbol +
                            " has no counterpart in a Klatt parameter file; left out");
        }
    }
    if (!doc.currentChannel.cascadeParallel) {
        notes.push_back("a Klatt parameter file does not keep the method Parallel only");
    }
    if (doc.table.CountAnchors() > 0) {
        notes.push_back("a Klatt parameter file does not keep the table's anchors");
    }
}

}  // namespace

KlattParameterText WriteKlattParameterText(const CLarkspurDoc& doc) {
    const CChannels& channel = doc.currentChannel;
    const bool high = AnyHighBandShown(channel.parameters);
    const double rate = high ? kHighRate : kLowRate;
    std::vector<ColumnValues> columns = TableColumns(doc);
    const bool empty = columns.empty();
    // An empty table still needs values for the constant lines, so one default column stands in;
    // the flag keeps it from being written as a timed row.
    if (empty) columns.push_back(DefaultColumn(channel.parameters));

    KlattParameterText out;
    std::string& text = out.text;
    const auto line = [&](std::string_view symbol, const std::string& value) {
        text.append(symbol).append("\t").append(value).append("\n");
    };
    line("sr", DecimalText(rate, 0));
    line("nf", high ? "8" : "5");
    line("du", DecimalText(std::trunc(channel.fileLengthMs), 0));
    line("ui", std::to_string(channel.intervalMs));
    std::vector<KlattSymbol> varied;
    for (const KlattSymbol& entry : KlattSymbols()) {
        if (entry.row < 0) continue;
        // An extended row left at its factory value gets no line at all; on reading, the cell then
        // comes from the document's defaults.
        if (IsExtendedParameter(entry.row) && RowAtFactoryValue(columns, entry.row)) continue;
        if (!empty && Varies(columns, entry)) {
            varied.push_back(entry);
        } else {
            // The first column can speak for all of them, since Varies found no difference, or it
            // is the default column of an empty table.
            line(entry.symbol, FileValue(entry, columns.front(), rate));
        }
    }
    // Written even when nothing varies; the header is then msec alone, which the reader accepts.
    text.append("\n").append(kVariedMarker).append("\nmsec");
    for (const KlattSymbol& entry : varied) text.append("\t").append(entry.symbol);
    text.append("\n");
    for (std::size_t c = 0; !empty && c < columns.size(); ++c) {
        // Widened before multiplying, so that a long table with a large interval does not overflow
        // int. The first row is at 0 ms.
        text.append(std::to_string(static_cast<long long>(c) * channel.intervalMs));
        for (const KlattSymbol& entry : varied) {
            text.append("\t").append(FileValue(entry, columns[c], rate));
        }
        text.append("\n");
    }
    text.append("\n");
    NoteWhatIsLeftOut(doc, TableColumns(doc), out.notes);
    return out;
}

}  // namespace larkspur
