#pragma once
// The drawing pane of the spectrogram window: it analyses one signal of the document for its
// own pixel size (a spectrum per pixel column, a level per pixel row, a pitch track), keeps
// the finished picture off-screen for repainting, and shows a time cursor placed with the
// mouse inside the spectrogram band. Every resize analyses again and draws the new picture.

#include <QImage>
#include <QWidget>

#include "document/settings.h"
#include "document/textgrid.h"
#include "gui/views/spectrogram_picture.h"

namespace larkspur {
class CLarkspurDoc;
struct CChannels;
}  // namespace larkspur

namespace larkspur::gui {

inline constexpr int kSpectrogramPaneId = 10000;

class CSpectrogramPane : public QWidget {
    Q_OBJECT
  public:
    CSpectrogramPane(CLarkspurDoc& doc, QWidget* parent = nullptr);

    // Copies the signal's rate, length and interval, the analysis settings and the recording's
    // labels, then lays out for the current size and runs both analyses. signal: 0
    // synthesized, 2 the recording.
    void SetUp(int signal);

    int Signal() const { return signal_; }
    bool SpectrogramReady() const { return analysis_.spectrogram.ready; }
    bool PitchReady() const { return analysis_.pitch.ready; }
    const SpectrogramPaneAnalysis& Analysis() const { return analysis_; }
    // The settings copied at set-up; the analyses and drawings use these.
    const Settings& CopiedSettings() const { return settings_; }
    double SampleRate() const { return sampleRate_; }
    double FileLengthMs() const { return fileLengthMs_; }
    int IntervalMs() const { return intervalMs_; }
    // How many times both analyses have run (set-up and every resize).
    int AnalysisCount() const { return analysisCount_; }

    // The client rectangle of the picture (above the label strip) and its spectrogram band (25
    // pixels in from the left, above the pitch band).
    PlotRect Client() const;
    // The label strip under the picture; empty without labels.
    PlotRect LabelStrip() const;
    const TextGrid& Labels() const { return labels_; }
    PlotRect Band() const;

    bool CursorShown() const { return cursorShown_; }
    int CursorX() const { return cursorX_; }
    // The time under the cursor in ms, measured across the band where it was placed; a resize
    // keeps the time and moves the line to it.
    double CursorTimeMs() const { return cursorTimeMs_; }

    // The picture as the analyses and the copied settings give it.
    SpectrogramPicture Picture() const;
    // The last complete picture with the off-screen copy's time labels (12 pixels, no unit);
    // the screen shows the same with the time labels in the pane's font.
    const QImage& OffscreenPicture() const { return offscreen_; }

    // The picture for a bitmap file of the print size at the screen's pixels per millimetre.
    QImage BitmapPicture() const;
    QSize BitmapSize() const;

  signals:
    // The cursor was shown or hidden.
    void cursorChanged();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void Layout();
    QImage BlankPicture() const;
    void Analyse();
    // Both pictures of the finished analyses, drawn before any repaint shows them.
    void DrawPictures();
    void Relayout();
    void ScheduleRelayout();
    int XOfTime(double timeMs) const;
    double TimeOfX(int x) const;
    void PlaceCursorAtItsTime();
    const CChannels& Channel() const;

    CLarkspurDoc& doc_;
    int signal_ = 0;
    Settings settings_;
    TextGrid labels_;
    int labelStripHeight_ = 0;
    double sampleRate_ = 0;
    double fileLengthMs_ = 0;
    int intervalMs_ = 0;
    SpectrogramPaneAnalysis analysis_;
    QImage offscreen_;
    QImage screen_;
    bool setUp_ = false;
    bool layoutReady_ = false;
    bool cursorShown_ = false;
    int cursorX_ = 0;
    double cursorTimeMs_ = 0;
    int analysisCount_ = 0;
    // The progress window lets events through while the analyses run; a resize arriving then
    // is done once they finish.
    bool analysing_ = false;
    bool relayoutPending_ = false;
    bool relayoutScheduled_ = false;
};

}  // namespace larkspur::gui
