#pragma once
// The view of the spectrogram window: it holds the drawing pane five pixels in from its edges
// and answers the window's commands (playing, saving the picture as a bitmap, printing it and
// FFT/LPC at the cursor).

#include <QString>
#include <QWidget>

#include "gui/base/command_target.h"

class QPrinter;

namespace larkspur::gui {

class CSpectrogramPane;
class SpectrogramHost;

// The texts of the view's read-out fields, which are filled but never shown.
struct SpectrogramReadouts {
    QString sampleRate;
    QString windowLength;
    QString dynamicRange;
    QString lpcCoefficients;
    QString bandwidth;
    QString preEmphasis;
    QString time;
    QString frequency;
    QString duration;
};

class CSpectrogramView : public QWidget, public CommandTarget {
    Q_OBJECT
  public:
    explicit CSpectrogramView(SpectrogramHost& host, QWidget* parent = nullptr);

    // Sets the pane up for signal 0 (synthesized) or 2 (the recording) and fills the read-outs.
    void SetUp(int signal);

    CSpectrogramPane* Pane() const { return pane_; }
    const SpectrogramReadouts& Readouts() const { return readouts_; }
    // The default name of "Save As bmp...": "Bitmap_Image of " and the document title.
    QString DefaultBitmapName() const;

    // "Save As bmp..." to a chosen path; false (after a beep and the message) when it fails.
    bool SaveBitmapTo(const QString& path);
    // Prints the one page onto the printer; false when it cannot be opened.
    bool PrintTo(QPrinter& printer);

    std::optional<bool> IsCommandEnabled(int commandId) const override;
    bool HandleCommand(int commandId) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void PlaceEdge();
    void SaveAsBmp();
    void Print();
    void PrintPreview();
    void FftLpcAtCursor();
    SpectrogramHost& host_;
    CSpectrogramPane* pane_ = nullptr;
    SpectrogramReadouts readouts_;
};

}  // namespace larkspur::gui
