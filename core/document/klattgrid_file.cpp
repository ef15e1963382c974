#include "document/klattgrid_file.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "document/cell_table.h"
#include "document/decimal_text.h"
#include "document/klattgrid_noise_levels.h"
#include "document/klattgrid_tiers.h"
#include "document/klattgrid_tilt.h"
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

    // One of this program's tiers after the gain tier, read from the text that follows its
    // "NAME? <exists>" line.
    Tiers ReadTier(const std::string& path) {
        Tier(path);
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

// Praat's glottal flow over the open phase is t^power1 - t^power2. KLGLOTT88 (ss 1) is the flow
// of powers 2 and 3; Praat synthesizes powers 3 and 4 where its power tiers are empty.
constexpr std::string_view kPower1Tier = "phonation/power1";
constexpr std::string_view kPower2Tier = "phonation/power2";
constexpr double kKlglottPower1 = 2;
constexpr double kKlglottPower2 = 3;
constexpr double kPraatPower1 = 3;
constexpr double kPraatPower2 = 4;

bool IsPowerTier(std::string_view path) {
    return path == kPower1Tier || path == kPower2Tier;
}

// "oral_formants/formants 6-15 (points) have no counterpart ...": the tiers with points but no
// row here, the numbered ones of a list together.
std::vector<std::string> UnmappedTierNotes(const Tiers& tiers) {
    std::map<std::string, std::vector<int>> lists;
    std::vector<std::string> notes;
    for (const auto& [path, points] : tiers) {
        if (points.empty() || FindGridTier(path) || IsPowerTier(path)) continue;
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

// The period in samples at the rate that a classic pulse's open phase is a part of.
double PeriodSamples(double rate, double f0Tenths) {
    const double f0 = f0Tenths > 0 ? f0Tenths / 10 : kUnvoicedReferenceHz;
    return rate / f0;
}

// A tier's value in the units of the column's row; f0 and ss of the column are known.
double TableValue(const GridTier& tier, double value, double rate, const ColumnValues& column) {
    switch (tier.unit) {
        case GridUnit::Hertz:
            return value * 10;
        case GridUnit::Amplitude:
            return value - kGridAmplitudeOffset;
        case GridUnit::Aspiration:
            if (column[kSs] >= 1) return value - kGridAspirationOffset;
            return value - kGridAmplitudeOffset;
        case GridUnit::Breathiness:
            if (column[kSs] >= 1) return AtuFromBreathiness(value, column[kAv], rate);
            return value - kGridAmplitudeOffset;
        case GridUnit::OpenPhase:
            if (column[kSs] >= 1) return value * 100;
            return value * PeriodSamples(rate, column[kF0]);
        case GridUnit::Percent:
            return value * 100;
        case GridUnit::Tilt:
            if (column[kSs] >= 1) return TlFromTiltDecibels(value, rate);
            break;
        case GridUnit::Same:
            break;
    }
    return value;
}

// The tiers whose conversion follows the column's source model (and f0 or av).
bool AllClassic(const std::vector<ColumnValues>& columns) {
    return std::all_of(columns.begin(), columns.end(),
                       [](const ColumnValues& column) { return std::trunc(column[kSs]) < 1; });
}

bool DependsOnOtherRows(const GridTier& tier) {
    return tier.unit == GridUnit::OpenPhase || tier.unit == GridUnit::Breathiness ||
           tier.unit == GridUnit::Tilt || tier.unit == GridUnit::Aspiration;
}

// A row's value (truncated) in the tier's units; f0 and ss of the column are truncated too.
double GridValue(const GridTier& tier, double value, double rate, const ColumnValues& column) {
    switch (tier.unit) {
        case GridUnit::Hertz:
            return value / 10;
        case GridUnit::Amplitude:
            return value + kGridAmplitudeOffset;
        case GridUnit::Aspiration:
            if (std::trunc(column[kSs]) >= 1) return value + kGridAspirationOffset;
            return value + kGridAmplitudeOffset;
        case GridUnit::Breathiness:
            if (std::trunc(column[kSs]) >= 1) {
                return BreathinessFromAtu(value, std::trunc(column[kAv]), rate);
            }
            return value + kGridAmplitudeOffset;
        case GridUnit::OpenPhase:
            if (std::trunc(column[kSs]) >= 1) return value / 100;
            return value / PeriodSamples(rate, std::trunc(column[kF0]));
        case GridUnit::Percent:
            return value / 100;
        case GridUnit::Tilt:
            if (std::trunc(column[kSs]) >= 1) return TiltDecibelsFromTl(value, rate);
            break;
        case GridUnit::Same:
            break;
    }
    return value;
}

// This program's tiers after the gain tier, when the text has them.
void ReadTrailingTiers(std::string_view text, Tiers& tiers) {
    for (std::string_view name : {kSourceModelTier, kSpeedQuotientTier}) {
        const std::string marker = std::string(name) + "? <exists>";
        const std::size_t at = text.find(marker);
        if (at == std::string_view::npos) continue;
        GridReader reader(text.substr(at + marker.size()));
        tiers.merge(reader.ReadTier(std::string(name)));
    }
}

// Praat synthesizes a polynomial glottal flow shaped by the open phase, which is the source
// model KLGLOTT88 here (ss 1, oq in percent); an open phase tier without points means Praat's
// 0.7, a breathiness tier without points no breathiness (0 dB here, not the table's default).
constexpr double kPraatSourceModel = 1;
constexpr double kPraatOpenPhase = 0.7;
constexpr double kPraatSilence = -1000;  // dB SPL: atu 0 at any voicing

bool HighRateNamed(std::string_view text) {
    const std::size_t at = text.find(kRateKey);
    if (at == std::string_view::npos) return false;
    const std::string_view rest = text.substr(at + kRateKey.size());
    return FieldNumber(rest.substr(0, rest.find('\n'))) == kHighRate;
}

bool ParallelNamed(std::string_view text) {
    return text.find(std::string(kMethodKey) + "\"parallel\"") != std::string_view::npos;
}

// A KlattGrid this program wrote names its method after the gain tier; Praat's do not.
bool WrittenHere(std::string_view text) {
    return text.find(kMethodKey) != std::string_view::npos;
}

bool HasPoints(const Tiers& tiers, std::string_view path) {
    const auto found = tiers.find(std::string(path));
    return found != tiers.end() && !found->second.empty();
}

// The tiers Praat's own KlattGrid leaves to its defaults that a table must be given; where
// the open phase is such a stand-in, import.standIn[kOq] says so.
void AddPraatSource(Tiers& tiers, double start, TableImport& import) {
    tiers[std::string(kSourceModelTier)] = {{start, kPraatSourceModel}};
    if (!HasPoints(tiers, "phonation/openPhase")) {
        tiers["phonation/openPhase"] = {{start, kPraatOpenPhase}};
        import.standIn[kOq] = "the KlattGrid gives no open phase; " +
                              DecimalText(100 * kPraatOpenPhase, 0) +
                              " stands for Praat's own open phase of " +
                              DecimalText(kPraatOpenPhase, 1) + ", with which Praat synthesizes it";
    }
    if (!HasPoints(tiers, "phonation/breathinessAmplitude")) {
        tiers["phonation/breathinessAmplitude"] = {{start, kPraatSilence}};
    }
}

// A tracheal formant without its antiformant, or the other way round, is a pair here.
void NoteHalfTrachealPair(const Tiers& tiers, std::vector<std::string>& notes) {
    const bool pole = HasPoints(tiers, "tracheal_formants/formants/1");
    const bool zero = HasPoints(tiers, "tracheal_antiformants/formants/1");
    if (pole == zero) return;
    notes.push_back(std::string("the KlattGrid has a tracheal ") +
                    (pole ? "formant without an antiformant; the zero stays at ftz/btz"
                          : "antiformant without a formant; the pole stays at ftp/btp"));
}

// A power tier's value at a time; Praat's default where the tier is empty.
double PowerAt(const Tiers& tiers, std::string_view path, double time, double praatDefault) {
    const auto found = tiers.find(std::string(path));
    if (found == tiers.end() || found->second.empty()) return praatDefault;
    return ValueAt(found->second, time);
}

// What Praat's flow is read as, once for each pair of powers (as they are written).
using FlowPowerNotes = std::set<std::string>;

// The powers of Praat's flow at a KLGLOTT88 column, said when they are not KLGLOTT88's.
void NoteOtherFlowPowers(const Tiers& tiers, double time, const ColumnValues& column,
                         FlowPowerNotes& notes) {
    if (std::trunc(column[kSs]) != 1) return;
    const double power1 = PowerAt(tiers, kPower1Tier, time, kPraatPower1);
    const double power2 = PowerAt(tiers, kPower2Tier, time, kPraatPower2);
    if (power1 == kKlglottPower1 && power2 == kKlglottPower2) return;
    notes.insert("Praat's flow of powers " + DecimalText(power1, 4) + " and " +
                 DecimalText(power2, 4) + " is read as KLGLOTT88's (powers 2 and 3)");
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
    Tiers tiers = reader.Read();
    TableImport import;
    if (WrittenHere(text)) {
        ReadTrailingTiers(text, tiers);
    } else {
        AddPraatSource(tiers, reader.Start(), import);
    }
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
    NoteHalfTrachealPair(tiers, import.notes);

    const ColumnValues defaults = DefaultColumn(parameters);
    import.columns.assign(static_cast<std::size_t>(columns), defaults);
    bool breathinessBeyondAtu = false;
    FlowPowerNotes flowNotes;
    for (std::size_t c = 0; c < import.columns.size(); ++c) {
        ColumnValues& column = import.columns[c];
        const double time = reader.Start() + static_cast<double>(c) * import.intervalMs / 1000;
        // The tiers whose units follow the column's source model, f0 or av last.
        for (const bool dependent : {false, true}) {
            for (const GridTier& tier : GridTiers()) {
                if (DependsOnOtherRows(tier) != dependent) continue;
                const auto found = tiers.find(std::string(tier.path));
                if (found == tiers.end() || found->second.empty()) continue;
                import.given[tier.row] = true;
                const double value = ValueAt(found->second, time);
                if (tier.unit == GridUnit::Breathiness && column[kSs] >= 1 &&
                    BreathinessBeyondAtu(value, column[kAv], rate)) {
                    breathinessBeyondAtu = true;
                }
                column[tier.row] = std::round(TableValue(tier, value, rate, column));
            }
        }
        NoteOtherFlowPowers(tiers, time, column, flowNotes);
    }
    import.notes.insert(import.notes.end(), flowNotes.begin(), flowNotes.end());
    if (breathinessBeyondAtu) {
        import.notes.push_back(
            "the KlattGrid's breathiness lies further above its voicing than atu can follow; "
            "read as atu 87");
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
        // Pole and zero that coincide everywhere are left out, as the synthesis leaves them.
        tracheal_ = !RowsEqual(kFtp, kFtz) || !RowsEqual(kBtp, kBtz) ? 1 : 0;
        delta_ = !RowAtFactoryValue(columns_, kDf1) || !RowAtFactoryValue(columns_, kDb1) ? 1 : 0;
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
        FormantGrid("tracheal_formants", tracheal_);
        FormantGrid("tracheal_antiformants", tracheal_);
        TierList(0, "tracheal_formants_amplitudes", "tracheal_formants_amplitudes", tracheal_);
        FormantGrid("delta_formants", delta_);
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
        for (std::string_view name : {kSourceModelTier, kSpeedQuotientTier}) {
            if (Points(name).empty()) continue;
            Line(0, std::string(name) + "? <exists> ");
            Tier(0, std::string(name));
        }
        return std::move(text_);
    }

    // Whether some tier holds the row (written or not at this rate).
    static bool HasTier(int row) {
        const std::span<const GridTier> tiers = GridTiers();
        return std::any_of(tiers.begin(), tiers.end(),
                           [row](const GridTier& tier) { return tier.row == row; });
    }

    // Whether the row is written in some tier.
    bool Writes(int row) const {
        for (const GridTier& tier : GridTiers()) {
            if (tier.row == row) return Written(tier.path);
        }
        return false;
    }

  private:
    bool RowsEqual(int a, int b) const {
        return std::all_of(columns_.begin(), columns_.end(), [&](const ColumnValues& column) {
            return std::trunc(column[a]) == std::trunc(column[b]);
        });
    }

    // Whether the row's tier gets points: a voice-quality row at its factory value throughout
    // keeps the tier empty (Praat's default is the same), the tracheal and delta rows go with
    // their formant grids.
    bool Given(int row) const {
        switch (row) {
            case kFtp:
            case kBtp:
            case kFtz:
            case kBtz:
                return tracheal_ > 0;
            case kDf1:
            case kDb1:
                return delta_ > 0;
            default:
                return !IsExtendedParameter(row) || !RowAtFactoryValue(columns_, row);
        }
    }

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
        if (IsPowerTier(path)) return PowerPoints(path == kPower1Tier);
        const std::optional<GridTier> tier = FindGridTier(path);
        std::vector<Point> points;
        if (!tier || columns_.empty() || !Given(tier->row)) return points;
        const int row = tier->row;
        // The open phase of the classic pulse is a fraction of a period that follows f0.
        // The other tiers that follow the source model change with it; a model pulse's
        // breathiness is written against the voicing amplitude.
        const bool changes =
            RowChanges(row) || (DependsOnOtherRows(*tier) && RowChanges(kSs)) ||
            (tier->unit == GridUnit::OpenPhase && RowChanges(kF0) && AnyClassicPulse(columns_)) ||
            (tier->unit == GridUnit::Breathiness && RowChanges(kAv) && !AllClassic(columns_));
        const std::size_t count = changes ? columns_.size() : 1;
        for (std::size_t c = 0; c < count; ++c) {
            const double value = std::trunc(columns_[c][row]);
            if (tier->unit == GridUnit::Hertz && value <= 0) continue;  // no voicing: no pitch
            const double time = static_cast<double>(c) * doc_.currentChannel.intervalMs / 1000;
            points.push_back({time, GridValue(*tier, value, rate_, columns_[c])});
        }
        return points;
    }

    // KLGLOTT88 columns are Praat's flow of powers 2 and 3; the other columns keep the powers
    // Praat synthesizes for empty tiers, which stay empty in a table without KLGLOTT88.
    std::vector<Point> PowerPoints(bool first) const {
        const auto klglott = [](const ColumnValues& column) {
            return std::trunc(column[kSs]) == 1;
        };
        std::vector<Point> points;
        if (std::none_of(columns_.begin(), columns_.end(), klglott)) return points;
        const std::size_t count = RowChanges(kSs) ? columns_.size() : 1;
        for (std::size_t c = 0; c < count; ++c) {
            const bool model = klglott(columns_[c]);
            const double value = first ? (model ? kKlglottPower1 : kPraatPower1)
                                       : (model ? kKlglottPower2 : kPraatPower2);
            const double time = static_cast<double>(c) * doc_.currentChannel.intervalMs / 1000;
            points.push_back({time, value});
        }
        return points;
    }

    bool RowChanges(int row) const {
        return std::any_of(columns_.begin(), columns_.end(), [&](const ColumnValues& column) {
            return std::trunc(column[row]) != std::trunc(columns_.front()[row]);
        });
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
    int tracheal_ = 0;  // tracheal formants and antiformants written: 0 or 1
    int delta_ = 0;     // delta formants written: 0 or 1
    double end_ = 0;
};

}  // namespace

namespace {

// Praat's synthesis has its polynomial flow only; the Liljencrants-Fant rows are kept for this
// program in tiers Praat does not read.
void NoteWhatPraatDoesNotSynthesize(const std::vector<ColumnValues>& columns,
                                    std::vector<std::string>& notes) {
    const bool lf = std::any_of(columns.begin(), columns.end(), [](const ColumnValues& column) {
        return std::trunc(column[kSs]) >= 2;
    });
    if (lf) {
        notes.push_back(
            "ss 2 (the Liljencrants-Fant model) has no counterpart in Praat, which synthesizes "
            "its polynomial flow; kept in a tier only this program reads");
    }
    if (!RowAtFactoryValue(columns, kSq)) {
        notes.push_back("sq has no counterpart in Praat; kept in a tier only this program reads");
    }
}

// Whether the table gives the row something to say: shown, or away from its default somewhere.
bool RowInUse(const CLarkspurDoc& doc, int row) {
    const ParameterInfo& record = doc.currentChannel.parameters[static_cast<std::size_t>(row)];
    if (record.shown) return true;
    for (int c = 0; c < doc.table.ColumnCount(); ++c) {
        if (std::trunc(doc.table.GetCellValue(c, row)) != record.defaultValue) return true;
    }
    return false;
}

// The rows in use that the file leaves out: those no KlattGrid tier holds, and the formants
// above the fifth, which have tiers but are not written at 11025 Hz because the synthesis at
// that rate has five oral formants.
void NoteRowsLeftOut(const CLarkspurDoc& doc, const GridWriter& writer,
                     std::vector<std::string>& notes) {
    const ParameterSet& parameters = doc.currentChannel.parameters;
    std::string aboveTheRate;
    for (int r = 0; r < kParameterCount; ++r) {
        if (writer.Writes(r) || !RowInUse(doc, r)) continue;
        const std::string& symbol = parameters[static_cast<std::size_t>(r)].symbol;
        if (writer.HasTier(r)) {
            aboveTheRate += (aboveTheRate.empty() ? "" : ", ") + symbol;
        } else {
            notes.push_back(symbol + " has no counterpart in a KlattGrid; left out");
        }
    }
    if (!aboveTheRate.empty()) {
        notes.push_back(aboveTheRate +
                        " are not written: at 11025 Hz this program synthesizes 5 oral formants, "
                        "and the KlattGrid holds those 5 (a table showing a row of the high band "
                        "is synthesized at 22050 Hz and written with all 8)");
    }
}

}  // namespace

KlattGridText WriteKlattGridText(const CLarkspurDoc& doc) {
    const std::vector<ColumnValues> columns = TableColumns(doc);
    GridWriter writer(doc, columns);
    KlattGridText out;
    out.text = writer.Write();
    NoteWhatPraatDoesNotSynthesize(columns, out.notes);
    NoteRowsLeftOut(doc, writer, out.notes);
    if (doc.table.CountAnchors() > 0) {
        out.notes.push_back("a KlattGrid does not keep the table's anchors");
    }
    return out;
}

}  // namespace larkspur
