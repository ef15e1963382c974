#include "config_listing.h"

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace larkspur::cli {

namespace {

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
    void Ints(std::initializer_list<std::pair<const char*, std::int32_t>> fields) {
        for (const auto& [name, value] : fields) Int(name, value);
    }
    void Doubles(std::initializer_list<std::pair<const char*, double>> fields) {
        for (const auto& [name, value] : fields) Double(name, value);
    }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

void ListParameters(Listing& out, const ParameterSet& parameters) {
    const ParameterSet& factory = FactoryParameters();
    for (int i = 0; i < kParameterCount; ++i) {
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
    for (int i = 0; i < kColourSlots; ++i) {
        out.ColourLine("graphColours." + std::to_string(i), s.graphColours[i]);
    }
    for (int i = 0; i < kColourSlots; ++i) {
        out.ColourLine("groupColours." + std::to_string(i), s.groupColours[i]);
    }
    out.Ints(
        {{"cascadeParallel", r.cascadeParallel ? 1 : 0}, {"parallelOnly", r.parallelOnly ? 1 : 0}});
    ListParameters(out, r.parameters);
    out.Placement("mainFramePlacement", r.placements.mainFrame);
    out.Placement("graphFramePlacement", r.placements.graphFrame);
    out.Placement("fftFramePlacement", r.placements.fftFrame);
    out.Placement("spectrogramFramePlacement", r.placements.spectrogramFrame);
    out.Ints({{"fftWindowIndex", s.fftWindowIndex},
              {"fftWindowPoints", s.fftWindowPoints},
              {"fftAppliedWindowMs", s.fftAppliedWindowMs},
              {"fftStepMs", s.fftStepMs},
              {"fftFrequencyRange", s.fftFrequencyRange},
              {"fftAbsoluteScale", s.fftAbsoluteScale},
              {"fftAbsoluteDb", s.fftAbsoluteDb},
              {"fftSizeInInches", s.fftSizeInInches}});
    out.Doubles({{"fftPrintWidth", s.fftPrintWidth}, {"fftPrintHeight", s.fftPrintHeight}});
    out.Ints({{"fftColour", s.fftColour},
              {"fftFrequencyGrid", s.fftFrequencyGrid},
              {"fftFrequencyGridHz", s.fftFrequencyGridHz},
              {"fftPowerGrid", s.fftPowerGrid},
              {"fftPowerGridDb", s.fftPowerGridDb},
              {"lpcOrder", s.lpcOrder},
              {"fftDrawLpc", s.fftDrawLpc},
              {"fftReserved", s.fftReserved},
              {"spectrogramWindowPoints", s.spectrogramWindowPoints},
              {"spectrogramWindowIndex", s.spectrogramWindowIndex},
              {"spectrogramFrequencyRange", s.spectrogramFrequencyRange},
              {"spectrogramDynamicRangeDb", s.spectrogramDynamicRangeDb}});
    out.Double("spectrogramPreEmphasis", s.spectrogramPreEmphasis);
    out.Ints({{"spectrogramShowFormants", s.spectrogramShowFormants},
              {"formantTrackingLpcOrder", s.formantTrackingLpcOrder}});
    out.Doubles({{"spectrogramSizeInInches", s.spectrogramSizeInInches ? 1.0 : 0.0},
                 {"spectrogramPrintWidth", s.spectrogramPrintWidth},
                 {"spectrogramPrintHeight", s.spectrogramPrintHeight}});
    out.Int("exactPitchPeriods", s.exactPitchPeriods);
    out.Ints({{"spectrogramFrequencyGrid", s.spectrogramFrequencyGrid},
              {"spectrogramFrequencyGridHz", s.spectrogramFrequencyGridHz},
              {"spectrogramTimeGrid", s.spectrogramTimeGrid},
              {"spectrogramTimeGridMs", s.spectrogramTimeGridMs}});
    out.Doubles({{"pitchWindowMs", s.pitchWindowMs}, {"pitchStepMs", s.pitchStepMs}});
    out.Ints({{"pitchRangeHighHz", s.pitchRangeHighHz},
              {"pitchRangeLowHz", s.pitchRangeLowHz},
              {"pitchDisplayHighHz", s.pitchDisplayHighHz},
              {"pitchDisplayLowHz", s.pitchDisplayLowHz},
              {"pitchFrequencyGrid", s.pitchFrequencyGrid},
              {"pitchFrequencyGridHz", s.pitchFrequencyGridHz},
              {"pitchReserved1", s.pitchMethod},
              {"pitchReserved2", s.copyPitchMethod}});
    out.Double("pitchThresholdPercent", s.pitchThresholdPercent);
    out.Int("pitchDeviationHz", s.pitchDeviationHz);
    return out.text();
}

}  // namespace larkspur::cli
