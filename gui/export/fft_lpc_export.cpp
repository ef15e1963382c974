/*
 * Prepares a picture of the FFT/LPC window for one table column. Options and picture size are
 * checked before the table is synthesized, so bad arguments fail early. The column can be checked
 * against the table just after that, and an offscreen form is then built and rendered when the
 * picture is drawn.
 */
#include "gui/export/fft_lpc_export.h"

#include <QPainter>
#include <charconv>
#include <memory>

#include "analysis/fft_lpc_comparison.h"
#include "document/larkspur_doc.h"
#include "frontend/arg_reader.h"
#include "frontend/command_errors.h"
#include "gui/views/form_fft_lpc.h"

namespace larkspur::gui {

namespace {

int ChosenColumn(frontend::Args& args) {
    const std::string text = frontend::TakeOption(args, "--column");
    if (text.empty()) return 0;
    int column = -1;
    // The whole text must be used up: "12x" stops at the x and is refused, while "-3" parses but
    // fails the range check.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), column);
    if (error != std::errc() || end != text.data() + text.size() || column < 0)
        throw frontend::UsageError("--column must be a whole number of 0 or more, not '" + text +
                                   "'");
    return column;
}

// Whether the recording of a sound file joins the synthesized spectrum.
bool WithRecording(const ExportInput& input, frontend::Args& args) {
    const std::string choice = frontend::TakeOption(args, "--signal");
    const bool loaded = input.opened.doc->audioLoaded;
    // With no choice given, a loaded recording joins in by itself.
    if (choice.empty()) return loaded;
    if (choice == "synthesized") return false;
    if (choice == "recording") {
        if (!loaded)
            throw frontend::InputError(input.path, "has no recording (it is not a WAVE file)");
        return true;
    }
    throw frontend::UsageError("--signal must be 'synthesized' or 'recording', not '" + choice +
                               "'");
}

void CheckFormSize(const QSize& size) {
    const QSize least = CFormFFTLPC::kMinimumClientSize;
    if (size.width() < least.width() || size.height() < least.height())
        throw frontend::UsageError("the FFT/LPC window is at least " +
                                   std::to_string(least.width()) + " x " +
                                   std::to_string(least.height()) + " pixels");
}

PictureDrawing PrepareFftLpc(ExportInput& input, frontend::Args& args) {
    const int column = ChosenColumn(args);
    const bool withRecording = WithRecording(input, args);
    CheckFormSize(input.size);
    CLarkspurDoc& doc = *input.opened.doc;
    // The window compares the table's synthesis as it stands, whatever the file was.
    frontend::SynthesizeTable(doc, input.path);
    const int columns = doc.currentChannel.columnCount;
    // Columns count from 0, so a table of 4 columns accepts 0 to 3.
    if (column >= columns)
        throw frontend::InputError(
            input.path,
            "has " + std::to_string(columns) + " columns, so no column " + std::to_string(column));
    // The export's own document: without the recording the form is the one a table alone gets.
    if (!withRecording) doc.audioLoaded = false;
    const double start = ComparisonStartSample(doc.currentChannel.sampleCount, columns, column);
    std::shared_ptr<CFormFFTLPC> form = CFormFFTLPC::Offscreen(doc, start, input.size);
    // The lambda shares ownership of the form, which keeps it alive until the drawing runs;
    // std::function also needs a copyable capture. The size argument is ignored because the form
    // was already built at input.size.
    return [form](QPainter& painter, const QSize&) { form->render(&painter); };
}

}  // namespace

ExportMode FftLpcExportMode() {
    return {"fftlpc", "[--column N] [--signal synthesized|recording]", &PrepareFftLpc};
}

}  // namespace larkspur::gui
