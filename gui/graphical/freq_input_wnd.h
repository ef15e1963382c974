#pragma once
// The drawing pane of the graphical entry window: the table's tracks as dots in three bands
// (amplitudes, formant frequencies, F0), mouse strokes that write the selected track into the
// table, and in tracing mode the recording's spectrogram and pitch behind them.

#include <QImage>
#include <QLine>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

#include "graphical/traced_entry.h"
#include "gui/views/entry_pane_picture.h"

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

class CLarkspurView;

inline constexpr int kPaneControlId = 12000;
// How often the table's grid scrolls after the pointer while it moves.
inline constexpr int kGridFollowMs = 40;

class CFreqInputWnd final : public QWidget {
    Q_OBJECT
  public:
    // tableView finds the document's table view; it answers null when there is none.
    CFreqInputWnd(CLarkspurDoc& doc, std::function<CLarkspurView*()> tableView,
                  QWidget* parent = nullptr);
    ~CFreqInputWnd() override;

    // Lays the pane out for its client size and the document's table and settings again; in
    // tracing mode the recording is analysed again (with the progress windows).
    void SetUp(int mode);
    // Sets up again if a resize left the pane out of date.
    void EnsureSetUp();
    int Mode() const { return content_.mode; }
    const PaneContent& Content() const { return content_; }

    void SetSelectedTrack(EntryTrack track) { selected_ = track; }
    EntryTrack SelectedTrack() const { return selected_; }
    void SetAmplitudeTrack(AmplitudeBandTrack track);
    AmplitudeBandTrack AmplitudeTrack() const { return amplitudeTrack_; }

    // Draws the tracks from the table again (at the next paint).
    void Repaint();
    // "Enter All Data" and "Copy Synthesis" of the tracing mode.
    void EnterAllData() { EnterTraced(TracedEntry::EnterAllData); }
    void CopySynthesis() { EnterTraced(TracedEntry::CopySynthesis); }

    // The picture the pane shows after a repaint (for checks and exports).
    QImage Picture();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void EnterTraced(TracedEntry entry);
    void RenderFrame();
    void ScheduleSetUp();
    void FollowPointerColumn(CLarkspurView* view, int x);
    void ScrollGridTo(CLarkspurView* view);

    CLarkspurDoc& doc_;
    std::function<CLarkspurView*()> tableView_;
    PaneContent content_;
    QImage background_;
    QImage frame_;
    bool frameStale_ = true;
    bool setUpPending_ = false;
    bool setUpScheduled_ = false;
    bool settingUp_ = false;
    QSize setUpSize_;

    TrackSlots slots_;
    TrackDotSet dots_;
    EntryTrack selected_ = EntryTrack::F0;
    AmplitudeBandTrack amplitudeTrack_ = AmplitudeBandTrack::None;

    // The open stroke.
    bool strokeOpen_ = false;
    bool strokeMoved_ = false;
    QPoint lastPoint_;
    int followedColumn_ = -1;
    int wantedColumn_ = -1;
    QTimer followTimer_;
    std::vector<QLine> strokeLines_;
};

}  // namespace larkspur::gui
