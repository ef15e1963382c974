/*
 * Loads a TextGrid into a local object first and hands it to the document only after the whole
 * read succeeded, so a failed read changes neither the labels nor their path. Each outcome of a
 * read is reported through the document's ui, and the caller gets just true or false.
 */
#include "document/recording_labels.h"

#include <filesystem>

#include "document/larkspur_doc.h"
#include "document/textgrid_reader.h"
#include "document/whole_file.h"

namespace larkspur {

namespace {

std::string FileName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

// Two tiers named words and phones in a.TextGrid give "Labels from a.TextGrid: 2 tiers (words,
// phones)"; without tiers the text ends after "0 tiers".
std::string LabelsNotice(const std::string& path, const TextGrid& grid) {
    const std::size_t n = grid.tiers.size();
    std::string text =
        "Labels from " + FileName(path) + ": " + std::to_string(n) + (n == 1 ? " tier" : " tiers");
    if (n == 0) return text;
    text += " (";
    for (std::size_t t = 0; t < n; ++t) text += (t > 0 ? ", " : "") + grid.tiers[t].name;
    return text + ")";
}

}  // namespace

bool OpenRecordingLabels(CLarkspurDoc& doc, const std::string& path) {
    TextGrid grid;
    try {
        grid = ReadTextGridFile(path);
    } catch (const FileOpenError& e) {
        doc.ui().Message("The TextGrid " + path + " cannot be opened: " + e.reason());
        return false;
    } catch (const LarkspurError& e) {
        doc.ui().Message(std::string("The TextGrid was not read: ") + e.what());
        return false;
    }
    // The notice has to be built before the next statement moves the tiers out of grid.
    doc.ui().Notice(LabelsNotice(path, grid));
    doc.recordingLabels = std::move(grid);
    doc.recordingLabelsPath = path;
    return true;
}

bool OpenLabelsBesideRecording(CLarkspurDoc& doc, const std::string& recordingPath) {
    const std::optional<std::string> beside = TextGridBeside(recordingPath);
    // Without a file beside the recording this returns false and shows no message.
    return beside && OpenRecordingLabels(doc, *beside);
}

std::string TextGridIsNoTableText(const std::string& path) {
    return FileName(path) +
           " holds labels, not a table or a recording. Open the recording, then choose "
           "File > Open TextGrid... to show these labels under its spectrogram (a TextGrid "
           "named after the recording, next to it, is opened with it).";
}

}  // namespace larkspur
