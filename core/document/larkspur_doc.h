#pragma once
// One open parameter table with everything that belongs to it: geometry and flags (in the
// current channel), the cells, three signal channels, the settings and the editing state.
//
// Threads: a document is not locked: one thread at a time may use it (the front ends give each job,
// table or window a document of its own); different documents may be used at once on different
// threads. The analyses that spread work over threads only read the document meanwhile. The
// constructor with a path reads the configuration file (and writes a fresh one when it cannot be
// read) and the destructor writes it back: two documents on one configuration file at once leave
// the file of whichever was destroyed last. Throws: the default constructor and the members throw
// std::bad_alloc at most; so does the constructor with a path: a configuration file that cannot be
// read gives the factory settings, and a fresh one that cannot be written is given up; the
// destructor throws nothing: a configuration file it cannot write stays as it was, and the error is
// dropped since nothing could report it.

#include <functional>
#include <string>

#include "document/add_position.h"
#include "document/cell_table.h"
#include "document/channels.h"
#include "document/clamp_log.h"
#include "document/progress.h"
#include "document/settings.h"
#include "document/snapshot_list.h"
#include "document/textgrid.h"
#include "document/user_interaction.h"

namespace larkspur {

class CLarkspurDoc {
  public:
    CLarkspurDoc();
    // Factory settings overlaid by the configuration file at configurationPath, which the
    // document writes back from its settings when it is destroyed.
    explicit CLarkspurDoc(std::string configurationPath);
    ~CLarkspurDoc();
    CLarkspurDoc(const CLarkspurDoc&) = delete;
    CLarkspurDoc& operator=(const CLarkspurDoc&) = delete;

    CChannels currentChannel;
    CChannels previousChannel;
    CChannels recordingChannel;

    CellTable table;
    Settings settings;
    // The values forced into their limits (or read outside them) while the document is open,
    // the first of each parameter; the front ends take and report them.
    ClampLog clamps;

    bool audioLoaded = false;  // true once a recording was read into recordingChannel
    // The recording's labels from a TextGrid opened beside it (no tiers without one), and the
    // TextGrid's path.
    TextGrid recordingLabels;
    std::string recordingLabelsPath;
    std::string fileText;  // raw parameter-file text until the table is built
    // True: "Save" writes all parameters; false: only the shown ones. A parameter file read
    // sets it to the form the file had.
    bool saveAllParameters = true;
    Colour anchorColour = MakeColour(255, 0, 0);
    // The rate the current channel's samples were synthesized at (0 before the first run):
    // the options may change the channel's rate field between runs, but the kept previous
    // result must play at the rate it was made at.
    double lastSynthesisRate = 0;

    bool modified = false;
    std::string pathName;
    std::string title;

    // The configuration file this document was made from and writes at destruction; empty for
    // none (batch jobs and tests never write one).
    std::string configurationPath;
    // The application's frame placements, written into the configuration file's placement
    // block; null when there are none.
    FramePlacements* framePlacements = nullptr;

    // Where messages, questions and progress go. Never null; defaults discard everything.
    UserInteraction& ui() { return *ui_; }
    ProgressSink& progress() { return *progress_; }
    void SetUserInteraction(UserInteraction* ui) { ui_ = ui ? ui : &silent_; }
    void SetProgressSink(ProgressSink* sink) { progress_ = sink ? sink : &nullProgress_; }

    // Geometry helper: columnCount = trunc(fileLengthMs / intervalMs).
    static int ColumnsFor(double fileLengthMs, int intervalMs);

    // Editing state: the undo snapshots and the current one (-5 before the first), the last
    // entries of the Add Column and Add / Subtract dialogs, the graphical entry pane's time-grid
    // spacing, and what to call after the table's shape changed while the graphical entry
    // window is open (empty when it is closed).
    SnapshotList undoSnapshots;
    std::int32_t undoPosition = -5;
    std::int32_t addTimeMs = 0;
    AddPosition addPosition = AddPosition::None;
    std::int32_t addSubtractAmount = 0;
    std::int32_t graphTimeGridMs = 0;
    std::function<void()> refreshGraphicalEntry;

  private:
    SilentInteraction silent_;
    NullProgress nullProgress_;
    UserInteraction* ui_ = &silent_;
    ProgressSink* progress_ = &nullProgress_;
};

}  // namespace larkspur
