#include "document/parameter_frames.h"

#include <algorithm>
#include <array>

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"

namespace larkspur {

namespace {

class FrameTarget final : public ParameterValueTarget {
  public:
    explicit FrameTarget(ParameterFrames& frames) : frames_(frames) {}
    void Make(int columns, const ParameterSet& parameters) override {
        frames_.columns = std::max(0, columns);
        std::array<std::int32_t, kParameterCount> defaults{};
        for (int r = 0; r < kParameterCount; ++r) defaults[r] = parameters[r].defaultValue;
        frames_.values.clear();
        frames_.values.reserve(static_cast<std::size_t>(frames_.columns) * kParameterCount);
        for (int c = 0; c < frames_.columns; ++c) {
            frames_.values.insert(frames_.values.end(), defaults.begin(), defaults.end());
        }
    }
    void Anchor(int, int) override {}  // anchors only matter to editing
    void SetColumn(int column, std::span<const int> rows,
                   std::span<const std::int32_t> values) override {
        std::int32_t* frame =
            frames_.values.data() + static_cast<std::size_t>(column) * kParameterCount;
        for (std::size_t i = 0; i < rows.size(); ++i) frame[rows[i]] = values[i];
    }

  private:
    ParameterFrames& frames_;
};

// The limit a value is forced to, as the table's commands force a cell (a NaN cannot occur in
// whole numbers; a minimum above the maximum gives the minimum, as there).
double Limit(double value, const ParameterInfo& info) {
    return std::max<double>(info.minimum, std::min<double>(info.maximum, value));
}

// Notes, column by column as the table's check goes, the values that lie outside their limits;
// the log keeps the first of each parameter.
void NoteValuesOutsideLimits(CLarkspurDoc& doc, const ParameterFrames& frames) {
    const ParameterSet& records = doc.currentChannel.parameters;
    for (int c = 0; c < frames.columns; ++c) {
        const std::span<const std::int32_t> frame = frames.Column(c);
        for (int r = 0; r < kParameterCount; ++r) {
            const double value = frame[static_cast<std::size_t>(r)];
            const double limit = Limit(value, records[static_cast<std::size_t>(r)]);
            if (limit != value) doc.clamps.Note({r, value, limit, ClampKind::KeptOutside});
        }
    }
}

}  // namespace

Outcome ReadParameterFrames(CLarkspurDoc& doc, std::string_view text, ParameterFrames& frames) {
    FrameTarget target(frames);
    Outcome read = ReadParameterValues(doc, text, target);
    if (!read.IsDone()) {
        frames = ParameterFrames{};
        return read;
    }
    NoteValuesOutsideLimits(doc, frames);
    return read;
}

}  // namespace larkspur
