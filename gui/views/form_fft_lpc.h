#pragma once
// The FFT/LPC comparison window's form: the display-mode buttons, the signal labels and the
// colour buttons in a 60-pixel strip at the top, and below them the spectra of the synthesized
// signal and (when one is loaded) the recording at the time of one table column. The form works
// on copies of the settings taken when it was opened.

#include <QWidget>
#include <array>
#include <memory>

#include "analysis/analysis_panes.h"
#include "document/settings.h"
#include "gui/base/command_target.h"
#include "gui/base/dialog_folders.h"
#include "gui/views/fft_lpc_plot.h"

class QGroupBox;
class QLabel;
class QPrinter;
class QPushButton;
class QRadioButton;

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

class CFormFFTLPC : public QWidget, public CommandTarget {
    Q_OBJECT

  public:
    // start: the sample index where the analysed frames begin, for both signals.
    CFormFFTLPC(CLarkspurDoc& doc, double start, QWidget* parent = nullptr);
    // Where "Save As bmp..." starts its dialog and remembers the chosen folder; without it the
    // dialog starts in the current folder.
    void UseDialogFolders(DialogFolders& folders) { folders_ = &folders; }

    std::optional<bool> IsCommandEnabled(int commandId) const override;
    bool HandleCommand(int commandId) override;

    // The analysis as last computed (after the first paint, a resize or a mode change).
    const ComparisonAnalysis& Analysis() const { return analysis_; }
    const ComparisonLayout& Layout() const { return layout_; }
    double StartSample() const { return start_; }
    bool SideBySide() const { return sideBySide_; }
    // The colours of signal 0 (synthesized) or 1 (recording).
    const CurveColours& Colours(int signal) const { return colours_[signal]; }
    const Settings& SettingsCopy() const { return settings_; }

    // Recomputes now if a resize or mode change asked for it (painting does this by itself).
    void EnsureComputed();
    // The smallest client area of the form.
    static constexpr QSize kMinimumClientSize{200, 150};
    // The client width the strip of controls needs: to the right edge of the rightmost one
    // shown (the recording's colour buttons, when there is a recording) and 5 pixels more.
    int ControlsWidth() const;
    // A form of the given client size that is never shown, computed and with its labels where
    // its first paint puts them: render() draws what the window would show, controls included.
    static std::unique_ptr<CFormFFTLPC> Offscreen(CLarkspurDoc& doc, double start,
                                                  const QSize& client);

    // The picture of "Save As bmp...": the plots, and the labels as text, at the bitmap size.
    QImage BitmapPicture(const QSize& size);
    // The bitmap size from the screen's pixels per millimetre and the print size.
    QSize BitmapSize() const;
    // Draws the printed page onto a painter already begun on a printer.
    void PaintPrintPage(QPainter& painter, const PlotBox& page, int scale);

    // The default name of "Save As bmp...": "Bmp of " + document title + "_FFTLPC".
    QString DefaultBitmapName() const;
    // "Save As bmp..." to a chosen path: false (after a beep and the message) when the file
    // cannot be written, and false without a file when there is no spectrum to draw.
    bool SaveBitmapTo(const QString& path);
    // Prints the one page (title, plots and labels in the print size); false when the printer
    // cannot be opened.
    bool PrintTo(QPrinter& printer);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void BuildControls(bool recordingLoaded);
    void SaveAsBmp();
    void SetDisplayMode(bool sideBySide);
    void PickColour(int signal, bool lpc);
    void Recompute();
    void PlaceLabels(const LabelPlaces& places);
    ComparisonPicture Picture() const;

    CLarkspurDoc& doc_;
    DialogFolders* folders_ = nullptr;
    Settings settings_;
    double start_ = 0;
    bool sideBySide_ = true;
    bool needsRecompute_ = true;
    ComparisonAnalysis analysis_;
    ComparisonLayout layout_;
    std::array<CurveColours, 2> colours_;

    QRadioButton* sideBySideButton_ = nullptr;
    QRadioButton* overlayButton_ = nullptr;
    QLabel* synthesizedLabel_ = nullptr;
    QLabel* naturalLabel_ = nullptr;
    QGroupBox* synthesizedColours_ = nullptr;
    QGroupBox* naturalColours_ = nullptr;
};

}  // namespace larkspur::gui

using larkspur::gui::CFormFFTLPC;
