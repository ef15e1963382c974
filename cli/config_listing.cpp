/*
 * Turns a configuration record into text, one "name: value" line per field. ListConfiguration
 * walks the record and hands each field to a Listing, whose typed methods format the value and all
 * end in Line, the one place that appends text. Nothing is sorted afterwards, so the order of the
 * calls is the order of the output.
 */
#include "config_listing.h"

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "document/setting_table.h"

namespace larkspur::cli {

namespace {

// Collects the lines in memory; text() gives a reference into the object, so ListConfiguration
// returns a copy of it.
class Listing {
  public:
    void Line(const std::string& name, const std::string& value) {
        text_ += name;
        text_ += ": ";
        text_ += value;
        text_ += '\n';
    }
    void Int(const std::string& name, std::int64_t value) { Line(name, std::to_string(value)); }
    // Doubles in their shortest exact form: 6, 0.98, 2.5.
    void Double(const std::string& name, double value) {
        // The shortest form of any double fits easily in 64 characters, so the error code is not
        // looked at. to_chars writes no terminating zero, which is why the string is built from
        // the two pointers.
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        Line(name, std::string(buffer, result.ptr));
    }
    void ColourLine(const std::string& name, Colour colour) {
        Line(name, std::to_string(RedOf(colour)) + " " + std::to_string(GreenOf(colour)) + " " +
                       std::to_string(BlueOf(colour)));
    }
    void Placement(const std::string& name, const FramePlacement& p) {
        Line(name, std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.width) +
                       " " + std::to_string(p.height));
    }
    // Lets a run of integer fields be given as one braced list; they are written in the order of
    // the list.
    void Ints(std::initializer_list<std::pair<const char*, std::int32_t>> fields) {
        for (const auto& [name, value] : fields) Int(name, value);
    }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// The records of rows first..last-1; with onlyChanged, those that differ from the factory.
void ListParameters(Listing& out, const ParameterSet& parameters, int first, int last,
                    bool onlyChanged) {
    // The factory set serves twice: as the measure of what changed and as the source of the keys.
    // The comparison takes the whole record, so one differing field lists all of its lines.
    const ParameterSet& factory = FactoryParameters();
    for (int i = first; i < last; ++i) {
        if (onlyChanged && parameters[i] == factory[i]) continue;
        // Keyed by the fixed symbol of the index, so a file with odd symbols lists unambiguously.
        const std::string key = "parameter." + factory[i].symbol + ".";
        const ParameterInfo& p = parameters[i];
        out.Line(key + "symbol", p.symbol);
        out.Line(key + "description", p.description);
        out.Int(key + "defaultValue", p.defaultValue);
        out.Int(key + "minimum", p.minimum);
        out.Int(key + "maximum", p.maximum);
        out.Int(key + "shown", p.shown ? 1 : 0);
        out.ColourLine(key + "rowColour", p.rowColour);
    }
}

// Integers and flags as integers, doubles in their shortest form, under the option's key.
void ListSetting(Listing& out, const SettingDescription& d, const Settings& s) {
    // SettingValue gives every kind of setting as a double. A non-null real pointer marks the
    // settings that are doubles by nature; the others are cast back, so a flag prints as 1 and not
    // as a floating-point value.
    const double value = SettingValue(s, d);
    if (d.real != nullptr) {
        out.Double(std::string(d.key), value);
    } else {
        out.Int(std::string(d.key), static_cast<std::int64_t>(value));
    }
}

}  // namespace

std::string ListConfiguration(const ConfigurationRecord& r) {
    const Settings& s = r.settings;
    Listing out;
    out.Line("version", r.version);
    out.Int("rowCount", r.rowCount);
    out.Double("fileLengthMs", r.fileLengthMs);
    out.Ints({{"intervalMs", r.intervalMs},
              {"columnCount", r.columnCount},
              {"autoInterpolate", r.autoInterpolate ? 1 : 0},
              {"autoAnchor", r.autoAnchor ? 1 : 0}});
    // The slot number is part of the key, counted from 0: graphColours.0, graphColours.1 and so
    // on.
    for (int i = 0; i < kColourSlots; ++i) {
        out.ColourLine("graphColours." + std::to_string(i), s.graphColours[i]);
    }
    for (int i = 0; i < kColourSlots; ++i) {
        out.ColourLine("groupColours." + std::to_string(i), s.groupColours[i]);
    }
    out.Ints(
        {{"cascadeParallel", r.cascadeParallel ? 1 : 0}, {"parallelOnly", r.parallelOnly ? 1 : 0}});
    // The classic rows are listed in full, changed or not; the rows after them wait until the end.
    ListParameters(out, r.parameters, 0, kClassicParameterCount, false);
    out.Placement("mainFramePlacement", r.placements.mainFrame);
    out.Placement("graphFramePlacement", r.placements.graphFrame);
    out.Placement("fftFramePlacement", r.placements.fftFrame);
    out.Placement("spectrogramFramePlacement", r.placements.spectrogramFrame);
    // Settings that are not stored are passed over, so the listing shows only what a configuration
    // keeps.
    for (const SettingDescription& d : kSettingTable) {
        if (d.IsStored()) ListSetting(out, d, s);
    }
    // The side file's records come last, and only those it changes, so a configuration without
    // one lists as it always has.
    ListParameters(out, r.parameters, kClassicParameterCount, kParameterCount, true);
    return out.text();
}

}  // namespace larkspur::cli
