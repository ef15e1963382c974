#pragma once
// The graphical entry view: a 100-pixel column of track buttons and colour buttons on the
// left, the drawing pane filling the rest. The buttons choose the track the mouse writes and
// the colours the tracks are drawn in; in tracing mode "Enter All Data" writes the traced
// tracks into the table.

#include <QWidget>
#include <array>

#include "graphical/graphical_input_tracks.h"
#include "gui/base/command_target.h"

class QAbstractButton;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace larkspur::gui {

class CDocumentSession;
class CFreqInputWnd;
class CLarkspurView;

inline constexpr int kControlColumnWidth = 100;

class CGraphicalInput final : public QWidget, public CommandTarget {
    Q_OBJECT
  public:
    explicit CGraphicalInput(CDocumentSession& session, QWidget* parent = nullptr);
    ~CGraphicalInput() override;

    // Called once after the frame is made: 1 = graphical, 2 = tracing.
    void SetUpMode(int mode);
    int Mode() const { return mode_; }
    // The table's shape changed, or undo, redo or the file options changed it: the pane is set
    // up again for its mode and repainted.
    void RefreshFromTable();
    void RepaintPane();

    CFreqInputWnd* Pane() const { return pane_; }
    // The radio button of a track; the voice-quality tracks share one, beside the list that
    // chooses among them.
    QRadioButton* TrackButton(EntryTrack track) const;
    QComboBox* VoiceQualityList() const { return voiceQualityList_; }
    QPushButton* ColourButton(int colour) const;
    QPushButton* EnterAllDataButton() const { return enterAllData_; }
    QPushButton* CopySynthesisButton() const { return copySynthesis_; }
    // The track-selection flags: F0, F1 ... F5, AV, APV, A1F ... A5F, then ss ... db1.
    const std::array<int, kEntryTrackCount>& TrackSelectionFlags() const {
        return trackSelectionFlags_;
    }
    void SelectTrack(EntryTrack track);
    // The colour button's work once a colour was chosen.
    void SetTrackColour(int colour, const QColor& chosen);

    // The document's first table view, or null.
    CLarkspurView* TableView() const;

    std::optional<bool> IsCommandEnabled(int commandId) const override;
    bool HandleCommand(int commandId) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void MakeControls();
    void MakeVoiceQualityControls();
    void LayOutControls();
    QRect PaneRect() const;
    void ChooseColour(int colour);

    CDocumentSession& session_;
    int mode_ = 0;
    CFreqInputWnd* pane_ = nullptr;
    std::array<QRadioButton*, kEntryTrackCount> trackButtons_{};
    QComboBox* voiceQualityList_ = nullptr;
    std::array<QPushButton*, 6> colourButtons_{};
    QPushButton* enterAllData_ = nullptr;
    QPushButton* copySynthesis_ = nullptr;
    std::array<int, kEntryTrackCount> trackSelectionFlags_{};
};

}  // namespace larkspur::gui
