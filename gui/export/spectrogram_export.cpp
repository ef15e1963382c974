/*
 * Prepares the spectrogram picture in two stages. PrepareSpectrogram takes the options,
 * synthesizes the table if that signal is wanted, and analyses the chosen channel for the
 * requested size; the function it returns only paints the result. Both stages share one
 * PreparedSpectrogram, which the returned function keeps alive.
 */
#include "gui/export/spectrogram_export.h"

#include <QPainter>
#include <memory>

#include "document/larkspur_doc.h"
#include "frontend/arg_reader.h"
#include "frontend/command_errors.h"
#include "gui/export/textgrid_option.h"
#include "gui/views/label_strip.h"
#include "gui/views/spectrogram_picture.h"

namespace larkspur::gui {

namespace {

int ChosenSignal(const ExportInput& input, frontend::Args& args) {
    const std::string choice = frontend::TakeOption(args, "--signal");
    // A document made from a sound file draws its recording unless asked otherwise.
    if (choice.empty()) return input.opened.doc->audioLoaded ? kRecordedSignal : kSynthesizedSignal;
    if (choice == "synthesized") return kSynthesizedSignal;
    if (choice == "recording") return kRecordedSignal;
    // Whether the document has a recording at all is not tested here; PrepareSpectrogram does
    // that.
    throw frontend::UsageError("--signal must be 'synthesized' or 'recording', not '" + choice +
                               "'");
}

// picture.analysis points at the analysis member beside it, so a filled object must stay where it
// is: a copy's picture would still point into the first object. That is why it is created on the
// heap and shared.
struct PreparedSpectrogram {
    SpectrogramPaneAnalysis analysis;
    SpectrogramPicture picture;
    std::optional<TextGrid> labels;
    int stripHeight = 0;
};

PictureDrawing PrepareSpectrogram(ExportInput& input, frontend::Args& args) {
    CLarkspurDoc& doc = *input.opened.doc;
    const int signal = ChosenSignal(input, args);
    auto prepared = std::make_shared<PreparedSpectrogram>();
    // The labels come before the analysis because their strip reduces its height: with 500 pixels
    // and a strip of 60, the analysis gets 440.
    prepared->labels = TakeTextGridOption(input, args);
    if (prepared->labels)
        prepared->stripHeight = LabelStripHeight(*prepared->labels, QFont(), input.size.height());
    // Only an explicit "recording" can fail here, since the default picks the recording only when
    // one is loaded.
    if (signal == kRecordedSignal && !doc.audioLoaded)
        throw frontend::InputError(input.path, "has no recording (it is not a WAVE file)");
    // The synthesized signal is the synthesis of the table as it stands.
    if (signal == kSynthesizedSignal) frontend::SynthesizeTable(doc, input.path);
    const CChannels& channel =
        signal == kRecordedSignal ? doc.recordingChannel : doc.currentChannel;
    // The picture takes the height the label strip leaves, as in the window.
    prepared->analysis =
        AnalyseSpectrogramPane(channel, doc.settings, input.size.width(),
                               input.size.height() - prepared->stripHeight, nullptr);
    prepared->picture.analysis = &prepared->analysis;
    prepared->picture.fileLengthMs = channel.fileLengthMs;
    prepared->picture.settings = SpectrogramPictureSettings::From(doc.settings);
    // Capturing the shared pointer by value keeps the analysis and labels alive after this
    // function has returned.
    return [prepared](QPainter& painter, const QSize& size) {
        // The split uses the strip height the analysis was made for; without labels it is 0.
        const PaneWithLabels pane =
            SplitPaneForLabels({0, 0, size.width(), size.height()}, prepared->stripHeight);
        DrawPanePicture(painter, prepared->picture, pane.picture, true);
        if (prepared->labels) DrawPaneLabels(painter, *prepared->labels, prepared->picture, pane);
    };
}

}  // namespace

ExportMode SpectrogramExportMode() {
    return {"spectrogram", "[--signal synthesized|recording] [--textgrid FILE.TextGrid]",
            &PrepareSpectrogram};
}

}  // namespace larkspur::gui
