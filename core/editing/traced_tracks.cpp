/*
 * Runs the table-level "Enter All Data" and copy synthesis on a document by putting an adapter
 * over its cell table. Both public calls build the adapter for the length of the call, hand it to
 * the routine, and pass the outcome through Reported, which tells the user when formant tracking
 * is off. Copy synthesis first compares pitch methods and traces the recording again when they
 * differ.
 */
#include "editing/traced_tracks.h"

#include "analysis/analysis_settings.h"
#include "document/larkspur_doc.h"
#include "editing/cell_ops.h"

namespace larkspur {

namespace {

// The document's cells as the tracks' table.
class DocumentTrackTable final : public TrackTable {
  public:
    explicit DocumentTrackTable(CLarkspurDoc& doc) : doc_(doc) {}

    int ColumnCount() const override { return doc_.table.ColumnCount(); }
    double CellValue(int column, int row) const override {
        return doc_.table.GetCellValue(column, row);
    }
    void SetCellValue(int column, int row, double value) override {
        doc_.table.SetCellValue(column, row, value);
    }
    // The qualified name reaches the free function; unqualified, lookup would stop at this member,
    // which takes no document.
    void ClampAllCells() override { larkspur::ClampAllCells(doc_); }
    void MarkChanged() override {
        doc_.currentChannel.tableChanged = true;
        doc_.modified = true;
    }

  private:
    CLarkspurDoc& doc_;
};

EnterAllDataOutcome Reported(CLarkspurDoc& doc, EnterAllDataOutcome outcome) {
    if (outcome == EnterAllDataOutcome::FormantTrackingOff) {
        doc.ui().Message(kFormantTrackingOffMessage);
    }
    return outcome;
}

}  // namespace

EnterAllDataOutcome EnterAllData(CLarkspurDoc& doc, const TracingAnalysis& analysis,
                                 TrackSlots& slots) {
    DocumentTrackTable table(doc);
    return Reported(doc, EnterAllData(table, analysis, slots));
}

EnterAllDataOutcome CopySynthesis(CLarkspurDoc& doc, const TracingAnalysis& analysis,
                                  TrackSlots& slots) {
    DocumentTrackTable table(doc);
    PitchOptions copyPitch = CopyPitchOptionsFrom(doc.settings);
    // The options are built from the settings alone, so the pool comes from the analysis.
    copyPitch.pool = analysis.pool;
    if (copyPitch.method == analysis.pitchMethod) {
        return Reported(doc, CopySynthesis(table, doc, analysis, slots));
    }
    // The pane shows the track of the settings' method; the copy follows its own.
    TracingAnalysis copied = analysis;
    // Method and track are replaced together, so the copy names the method its pitch came from;
    // the caller's analysis stays as it was.
    copied.pitchMethod = copyPitch.method;
    TraceRecordingPitch(doc, copyPitch, copied.pitch);
    return Reported(doc, CopySynthesis(table, doc, copied, slots));
}

}  // namespace larkspur
