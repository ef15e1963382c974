#include "gui/export/tracks_export.h"

#include <QPainter>
#include <cmath>
#include <memory>

#include "document/larkspur_doc.h"
#include "frontend/arg_reader.h"
#include "frontend/command_errors.h"
#include "gui/export/textgrid_option.h"
#include "gui/views/entry_pane_picture.h"

namespace larkspur::gui {

namespace {

// A recording and a table that differ by a whole 10 ms column or more do not line up: the
// spectrogram spans the recording, the tracks the table.
constexpr double kLengthToleranceMs = 10;

// The band's label without its padding: "av", "apv", "a1f" ...
std::string AmplitudeName(AmplitudeBandTrack track) {
    std::string label = AmplitudeTrackLabel(track);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    return label;
}

AmplitudeBandTrack ChosenAmplitudeTrack(frontend::Args& args) {
    const std::string choice = frontend::TakeOption(args, "--amplitude");
    if (choice.empty()) return AmplitudeBandTrack::None;
    // Every track the band can show: the amplitudes, then the voice-quality parameters.
    for (int k = static_cast<int>(AmplitudeBandTrack::Av);
         k <= static_cast<int>(AmplitudeBandTrack::Db1); ++k) {
        const auto track = static_cast<AmplitudeBandTrack>(k);
        if (choice == AmplitudeName(track)) return track;
    }
    throw frontend::UsageError(
        "--amplitude must be one of av, apv, a1f ... a5f or a voice-quality parameter (ss, sq, "
        "fl, di, ftp, btp, ftz, btz, df1, db1), not '" +
        choice + "'");
}

// The pane draws nothing but its bands when it is this wide or has no room for them.
void CheckPaneSize(const QSize& size) {
    if (size.width() >= kMaximumTraceWidth)
        throw frontend::UsageError("--width must be below " + std::to_string(kMaximumTraceWidth));
    if (!UsableTraceGeometry(LayOutTracePane(size.width(), size.height())))
        throw frontend::UsageError("--height " + std::to_string(size.height()) +
                                   " leaves no room for the bands");
}

// Puts the recording at path behind the document's table, which stays as it is.
void LoadRecording(CLarkspurDoc& doc, const std::string& path) {
    frontend::BatchDocument recording = frontend::OpenDocument(path, std::nullopt);
    if (!recording.doc->audioLoaded) throw frontend::InputError(path, "is not a sound file");
    const CChannels& sound = recording.doc->recordingChannel;
    const double tableMs = doc.currentChannel.fileLengthMs;
    if (std::abs(sound.fileLengthMs - tableMs) >= kLengthToleranceMs)
        throw frontend::InputError(
            path, "lasts " + std::to_string(std::lround(sound.fileLengthMs)) + " ms, the table " +
                      std::to_string(std::lround(tableMs)) + " ms: its tracks would not line up");
    doc.recordingChannel = std::move(recording.doc->recordingChannel);
    doc.audioLoaded = true;
}

struct PreparedTracks {
    CLarkspurDoc* doc = nullptr;  // the opened document, alive until the picture is written
    PaneContent content;
    AmplitudeBandTrack amplitudeTrack = AmplitudeBandTrack::None;
};

PictureDrawing PrepareTracks(ExportInput& input, frontend::Args& args) {
    const std::string recording = frontend::TakeOption(args, "--recording");
    const AmplitudeBandTrack amplitudeTrack = ChosenAmplitudeTrack(args);
    std::optional<TextGrid> labels = TakeTextGridOption(input, args);
    CheckPaneSize(input.size);
    CLarkspurDoc& doc = *input.opened.doc;
    if (labels) doc.recordingLabels = std::move(*labels);
    if (!recording.empty()) {
        input.otherReads.push_back(recording);
        LoadRecording(doc, recording);
    }
    // Over a recording the pane is the tracing pane, as "Trace From Spectrogram/Pitch" opens it.
    const int mode = doc.audioLoaded ? kTracingMode : kGraphicalMode;
    auto prepared = std::make_shared<PreparedTracks>();
    prepared->doc = &doc;
    prepared->content = SetUpPaneContent(doc, mode, input.size.width(), input.size.height());
    prepared->amplitudeTrack = amplitudeTrack;
    return [prepared](QPainter& painter, const QSize& /*size*/) {
        DrawPanePicture(painter, *prepared->doc, prepared->content, prepared->amplitudeTrack);
    };
}

}  // namespace

ExportMode TracksExportMode() {
    return {"tracks",
            "[--recording REC.wav] [--amplitude "
            "av|apv|a1f|...|a5f|ss|sq|fl|di|ftp|btp|ftz|btz|df1|db1] [--textgrid FILE.TextGrid]",
            &PrepareTracks};
}

}  // namespace larkspur::gui
