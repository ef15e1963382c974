#include "document/klattgrid_file.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

#include "document/cell_table.h"
#include "document/decimal_text.h"
#include "document/klattgrid_tiers.h"
#include "document/larkspur_doc.h"

namespace larkspur {

namespace {

constexpr std::string_view kHeader = "File type = \"ooTextFile\"";
constexpr std::string_view kClass = "Object class = \"KlattGrid\"";
constexpr std::string_view kMethodKey = "larkspur_method = ";
constexpr std::string_view kRateKey = "larkspur_sample_rate = ";
constexpr double kLowRate = 11025.0;
constexpr double kHighRate = 22050.0;
constexpr double kMostPoints = 1e7;
// The period an open phase is taken of in a column without voicing (f0 of 0).
constexpr double kUnvoicedReferenceHz = 100.0;

// The tiers of the phonation part, in the order Praat keeps them.
constexpr std::string_view kPhonationTiers[] = {"pitch",
                                                "flutter",
                                                "voicingAmplitude",
                                                "doublePulsing",
                                                "openPhase",
                                                "collisionPhase",
                                                "power1",
                                                "power2",
                                                "spectralTilt",
                                                "aspirationAmplitude",
                                                "breathinessAmplitude"};

struct Point {
    double time = 0;
    double value = 0;
};
using Tiers = std::map<std::string, std::vector<Point>>;

// The value of a tier at a time as Praat interpolates it: linear between points, the nearest
// point's value beyond them.
double ValueAt(const std::vector<Point>& points, double time) {
    if (time <= points.front().time) return points.front().value;
    if (time >= points.back().time) return points.back().value;
    const auto after = std::upper_bound(points.begin(), points.end(), time,
                                        [](double t, const Point& p) { return t < p.time; });
    const Point& b = *after;
    const Point& a = *(after - 1);
    if (b.time == a.time) return b.value;
    return a.value + (time - a.time) / (b.time - a.time) * (b.value - a.value);
}

// The values of a Praat text file in order: numbers, quoted texts and <exists>/<absent> flags;
// the labels between them ("xmin =", "points [1]:") are passed over, which reads the long and the
// short text format alike.
class GridTokens {
  public:
    explicit GridTokens(std::string_view text) {
        std::size_t at = 0;
        while (at < text.size()) {
            const char c = text[at];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++at;
            } else if (c == '"') {
                const std::size_t end = text.find('"', at + 1);
                at = end == std::string_view::npos ? text.size() : end + 1;
                tokens_.push_back("\"");
            } else {
                std::size_t end = at;
                while (end < text.size() && text[end] != ' ' && text[end] != '\t' &&
                       text[end] != '\r' && text[end] != '\n')
                    ++end;
                const std::string_view word = text.substr(at, end - at);
                if (word == "<exists>" || word == "<absent>" || FieldNumber(word)) {
                    tokens_.push_back(word);
                }
                at = end;
            }
        }
    }

    double Number(const char* what) {
        const std::optional<double> value =
            next_ < tokens_.size() ? FieldNumber(tokens_[next_]) : std::optional<double>();
        if (!value) Fail(what);
        ++next_;
        return *value;
    }
    bool Exists(const std::string& what) {
        if (next_ >= tokens_.size()) Fail(what.c_str());
        const std::string_view flag = tokens_[next_++];
        if (flag == "<exists>") return true;
        if (flag == "<absent>") return false;
        Fail(what.c_str());
    }
    void SkipTexts() {
        while (next_ < tokens_.size() && tokens_[next_] == "\"") ++next_;
    }

  private:
    [[noreturn]] static void Fail(const char* what) {
        throw TableFormatError(std::string("the KlattGrid is damaged or cut short at ") + what);
    }

    std::vector<std::string_view> tokens_;
    std::size_t next_ = 0;
};

class GridReader {
  public:
    explicit GridReader(std::string_view text) : tokens_(text) {}

    Tiers Read() {
        tokens_.SkipTexts();
        start_ = tokens_.Number("xmin");
        end_ = tokens_.Number("xmax");
        if (!(end_ > start_)) throw TableFormatError("the KlattGrid's xmax must lie after xmin");
        if (tokens_.Exists("phonation")) {
            Range("phonation");
            for (std::string_view name : kPhonationTiers) {
                const std::string path = "phonation/" + std::string(name);
                if (tokens_.Exists(path)) Tier(path);
            }
        }
        if (tokens_.Exists("vocalTract")) {
            Range("vocalTract");
            for (const char* grid : {"oral_formants", "nasal_formants", "nasal_antiformants"}) {
                if (tokens_.Exists(grid)) FormantGrid(grid);
            }
            TierList("oral_formants_amplitudes");
            TierList("nasal_formants_amplitudes");
        }
        if (tokens_.Exists("coupling")) {
            Range("coupling");
            for (const char* grid : {"tracheal_formants", "tracheal_antiformants"}) {
                if (tokens_.Exists(grid)) FormantGrid(grid);
            }
            TierList("tracheal_formants_amplitudes");
            if (tokens_.Exists("delta_formants")) FormantGrid("delta_formants");
        }
        if (tokens_.Exists("frication")) {
            Range("frication");
            if (tokens_.Exists("fricationAmplitude")) Tier("frication/fricationAmplitude");
            if (tokens_.Exists("frication_formants")) FormantGrid("frication_formants");
            TierList("frication_formants_amplitudes");
            if (tokens_.Exists("bypass")) Tier("frication/bypass");
        }
        if (tokens_.Exists("gain")) Tier("gain");
        return std::move(tiers_);
    }

    double Start() const { return start_; }
    double End() const { return end_; }

  private:
    void Range(const char* what) {
        tokens_.Number(what);
        tokens_.Number(what);
    }

    std::size_t Count(const std::string& what) {
        const double count = tokens_.Number(what.c_str());
        if (!(count >= 0) || count > kMostPoints || count != std::floor(count)) {
            throw TableFormatError("the KlattGrid's " + what + " has a count of " +
                                   DecimalText(count, 4));
        }
        return static_cast<std::size_t>(count);
    }

    void Tier(const std::string& path) {
        Range(path.c_str());
        const std::size_t count = Count(path);
        std::vector<Point>& points = tiers_[path];
        for (std::size_t i = 0; i < count; ++i) {
            Point point;
            point.time = tokens_.Number(path.c_str());
            point.value = tokens_.Number(path.c_str());
            if (!points.empty() && point.time < points.back().time) {
                throw TableFormatError("the points of " + path + " are not in time order");
            }
            points.push_back(point);
        }
    }

    void TierList(const std::string& path) {
        const std::size_t count = Count(path);
        for (std::size_t k = 1; k <= count; ++k) Tier(path + "/" + std::to_string(k));
    }

    void FormantGrid(const std::string& path) {
        Range(path.c_str());
        TierList(path + "/formants");
        TierList(path + "/bandwidths");
    }

    GridTokens tokens_;
    Tiers tiers_;
    double start_ = 0;
    double end_ = 0;
};

// "oral_formants/formants 6-15 (points) have no counterpart ...": the tiers with points but no
// row here, the numbered ones of a list together.
std::vector<std::string> UnmappedTierNotes(const Tiers& tiers) {
    std::map<std::string, std::vector<int>> lists;
    std::vector<std::string> notes;
    for (const auto& [path, points] : tiers) {
        if (points.empty() || FindGridTier(path)) continue;
        const std::size_t slash = path.find_last_of('/');
        const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
        if (!last.empty() && std::all_of(last.begin(), last.end(), ::isdigit)) {
            lists[path.substr(0, slash)].push_back(std::stoi(last));
        } else {
            notes.push_back("the tier " + path + " has no counterpart in this program; left out");
        }
    }
    for (auto& [list, numbers] : lists) {
        std::sort(numbers.begin(), numbers.end());
        const std::string range = numbers.size() == 1 ? std::to_string(numbers.front())
                                                      : std::to_string(numbers.front()) + "-" +
                                                            std::to_string(numbers.back());
        notes.push_back("the tiers " + list + " " + range +
                        " have no counterpart in this program; left out");
    }
    return notes;
}

// Oral formants 6-8 have rows, but only the high rate synthesizes them in the cascade.
void NoteHighFormants(const Tiers& tiers, std::vector<std::string>& notes) {
    for (int k = 6; k <= 8; ++k) {
        const auto found = tiers.find("oral_formants/formants/" + std::to_string(k));
        if (found != tiers.end() && !found->second.empty()) {
            notes.push_back(
                "oral formants 6-8 are kept in f6-f8, but at 11025 Hz this program "
                "synthesizes 5 cascade formants");
            return;
        }
    }
}

double TableValue(const GridTier& tier, double value, double rate, double f0Tenths) {
    switch (tier.unit) {
        case GridUnit::Hertz:
            return value * 10;
        case GridUnit::Amplitude:
            return value - kGridAmplitudeOffset;
        case GridUnit::OpenPhase: {
            const double f0 = f0Tenths > 0 ? f0Tenths / 10 : kUnvoicedReferenceHz;
            return value * rate / f0;
        }
        case GridUnit::Same:
            break;
    }
    return value;
}

double GridValue(const GridTier& tier, double value, double rate, double f0Tenths) {
    switch (tier.unit) {
        case GridUnit::Hertz:
            return value / 10;
        case GridUnit::Amplitude:
            return value + kGridAmplitudeOffset;
        case GridUnit::OpenPhase: {
            const double f0 = f0Tenths > 0 ? f0Tenths / 10 : kUnvoicedReferenceHz;
            return value * f0 / rate;
        }
        case GridUnit::Same:
            break;
    }
    return value;
}

bool HighRateNamed(std::string_view text) {
    const std::size_t at = text.find(kRateKey);
    if (at == std::string_view::npos) return false;
    const std::string_view rest = text.substr(at + kRateKey.size());
    return FieldNumber(rest.substr(0, rest.find('\n'))) == kHighRate;
}

bool ParallelNamed(std::string_view text) {
    return text.find(std::string(kMethodKey) + "\"parallel\"") != std::string_view::npos;
}

}  // namespace

bool IsKlattGridText(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::size_t line = text.find('\n');
    if (line == std::string_view::npos) return false;
    std::string_view first = text.substr(0, line);
    if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
    if (TrimField(first) != kHeader) return false;
    std::string_view second = text.substr(line + 1);
    second = second.substr(0, second.find('\n'));
    return TrimField(second) == kClass;
}

TableImport ReadKlattGridText(std::string_view text, const ParameterSet& parameters,
                              int intervalMs) {
    GridReader reader(text);
    const Tiers tiers = reader.Read();
    TableImport import;
    import.intervalMs = intervalMs > 0 ? intervalMs : 10;
    import.highRate = HighRateNamed(text);
    import.cascadeParallel = !ParallelNamed(text);
    const double rate = import.highRate ? kHighRate : kLowRate;
    const double columns =
        std::floor((reader.End() - reader.Start()) * 1000 / import.intervalMs + 1e-9);
    if (columns > kMaxTableColumns || columns > kMaxImportedColumns) {
        throw TableFormatError("the KlattGrid is too long for a table");
    }
    import.lengthMs = columns * import.intervalMs;
    import.notes = UnmappedTierNotes(tiers);
    if (!import.highRate) NoteHighFormants(tiers, import.notes);

    const ColumnValues defaults = DefaultColumn(parameters);
    import.columns.assign(static_cast<std::size_t>(columns), defaults);
    for (std::size_t c = 0; c < import.columns.size(); ++c) {
        ColumnValues& column = import.columns[c];
        const double time = reader.Start() + static_cast<double>(c) * import.intervalMs / 1000;
        // f0 first: the open phase is a fraction of its period.
        for (const GridTier& tier : GridTiers()) {
            const auto found = tiers.find(std::string(tier.path));
            if (found == tiers.end() || found->second.empty()) continue;
            import.given[tier.row] = true;
            const double value = ValueAt(found->second, time);
            column[tier.row] = std::round(TableValue(tier, value, rate, column[kF0]));
        }
    }
    return import;
}

namespace {

class GridWriter {
  public:
    GridWriter(const CLarkspurDoc& doc, std::vector<ColumnValues> columns)
        : doc_(doc), columns_(std::move(columns)) {
        high_ = AnyHighBandShown(doc.currentChannel.parameters);
        rate_ = high_ ? kHighRate : kLowRate;
        formants_ = high_ ? 8 : 5;
        end_ = std::trunc(doc.currentChannel.fileLengthMs) / 1000;
    }

    std::string Write() {
        Line(0, std::string(kHeader));
        Line(0, std::string(kClass));
        Line(0, "");
        Range(0);
        Line(0, "phonation? <exists> ");
        Range(0);
        for (std::string_view name : kPhonationTiers) {
            Line(0, std::string(name) + "? <exists> ");
            Tier(0, "phonation/" + std::string(name));
        }
        Line(0, "vocalTract? <exists> ");
        Range(0);
        FormantGrid("oral_formants", formants_);
        FormantGrid("nasal_formants", 1);
        FormantGrid("nasal_antiformants", 1);
        TierList(0, "oral_formants_amplitudes", "oral_formants_amplitudes", formants_);
        TierList(0, "nasal_formants_amplitudes", "nasal_formants_amplitudes", 1);
        Line(0, "coupling? <exists> ");
        Range(0);
        FormantGrid("tracheal_formants", 0);
        FormantGrid("tracheal_antiformants", 0);
        TierList(0, "tracheal_formants_amplitudes", "tracheal_formants_amplitudes", 0);
        FormantGrid("delta_formants", 0);
        Line(0, "frication? <exists> ");
        Range(0);
        Line(0, "fricationAmplitude? <exists> ");
        Tier(0, "frication/fricationAmplitude");
        FormantGrid("frication_formants", 0);
        TierList(0, "frication_formants_amplitudes", "frication_formants_amplitudes", 0);
        Line(0, "bypass? <exists> ");
        Tier(0, "frication/bypass");
        Line(0, "gain? <exists> ");
        Tier(0, "gain");
        // Praat stops reading after the gain tier; these keep what its synthesis settings say.
        Line(0, std::string(kMethodKey) + "\"" +
                    (doc_.currentChannel.cascadeParallel ? "cascade-parallel" : "parallel") +
                    "\" ");
        Line(0, std::string(kRateKey) + DecimalText(rate_, 0) + " ");
        return std::move(text_);
    }

    // Whether the row is written in some tier.
    bool Writes(int row) const {
        for (const GridTier& tier : GridTiers()) {
            if (tier.row == row) return Written(tier.path);
        }
        return false;
    }

  private:
    bool Written(std::string_view path) const {
        const std::size_t slash = path.find_last_of('/');
        const std::string_view list = path.substr(0, slash);
        if (list == "oral_formants/formants" || list == "oral_formants/bandwidths" ||
            list == "oral_formants_amplitudes") {
            return std::stoi(std::string(path.substr(slash + 1))) <= formants_;
        }
        return true;
    }

    void Line(int indent, const std::string& text) {
        text_.append(static_cast<std::size_t>(indent), ' ').append(text).append("\n");
    }
    void Range(int indent) {
        Line(indent, "xmin = 0 ");
        Line(indent, "xmax = " + DecimalText(end_, 6) + " ");
    }

    std::vector<Point> Points(std::string_view path) const {
        const std::optional<GridTier> tier = FindGridTier(path);
        std::vector<Point> points;
        if (!tier || columns_.empty()) return points;
        const int row = tier->row;
        const bool f0Changes = std::any_of(columns_.begin(), columns_.end(), [&](const auto& c) {
            return std::trunc(c[kF0]) != std::trunc(columns_.front()[kF0]);
        });
        const bool changes =
            std::any_of(columns_.begin(), columns_.end(),
                        [&](const auto& c) {
                            return std::trunc(c[row]) != std::trunc(columns_.front()[row]);
                        }) ||
            (tier->unit == GridUnit::OpenPhase && f0Changes);
        const std::size_t count = changes ? columns_.size() : 1;
        for (std::size_t c = 0; c < count; ++c) {
            const double value = std::trunc(columns_[c][row]);
            const double f0 = std::trunc(columns_[c][kF0]);
            if (tier->unit == GridUnit::Hertz && value <= 0) continue;  // no voicing: no pitch
            const double time = static_cast<double>(c) * doc_.currentChannel.intervalMs / 1000;
            points.push_back({time, GridValue(*tier, value, rate_, f0)});
        }
        return points;
    }

    void Tier(int indent, const std::string& path) {
        Range(indent);
        const std::vector<Point> points = Points(path);
        Line(indent, "points: size = " + std::to_string(points.size()) + " ");
        for (std::size_t i = 0; i < points.size(); ++i) {
            Line(indent, "points [" + std::to_string(i + 1) + "]:");
            Line(indent + 4, "number = " + DecimalText(points[i].time, 6) + " ");
            Line(indent + 4, "value = " + DecimalText(points[i].value, 6) + " ");
        }
    }

    void TierList(int indent, const std::string& label, const std::string& path, int count) {
        Line(indent, label + ": size = " + std::to_string(count) + " ");
        for (int k = 1; k <= count; ++k) {
            Line(indent, label + " [" + std::to_string(k) + "]:");
            Tier(indent + 4, path + "/" + std::to_string(k));
        }
    }

    void FormantGrid(const std::string& name, int count) {
        Line(0, name + "? <exists> ");
        Range(0);
        TierList(0, "formants", name + "/formants", count);
        TierList(0, "bandwidths", name + "/bandwidths", count);
    }

    const CLarkspurDoc& doc_;
    std::vector<ColumnValues> columns_;
    std::string text_;
    bool high_ = false;
    double rate_ = kLowRate;
    int formants_ = 5;
    double end_ = 0;
};

}  // namespace

KlattGridText WriteKlattGridText(const CLarkspurDoc& doc) {
    GridWriter writer(doc, TableColumns(doc));
    KlattGridText out;
    out.text = writer.Write();
    const ParameterSet& parameters = doc.currentChannel.parameters;
    for (int r = 0; r < kParameterCount; ++r) {
        if (writer.Writes(r)) continue;
        bool differs = parameters[r].shown;
        for (int c = 0; c < doc.table.ColumnCount() && !differs; ++c) {
            differs = std::trunc(doc.table.GetCellValue(c, r)) != parameters[r].defaultValue;
        }
        if (differs) {
            out.notes.push_back(parameters[r].symbol +
                                " has no counterpart in a KlattGrid; left out");
        }
    }
    if (doc.table.CountAnchors() > 0) {
        out.notes.push_back("a KlattGrid does not keep the table's anchors");
    }
    return out;
}

}  // namespace larkspur
