#include "gui/views/spectrogram_pane.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "document/larkspur_doc.h"
#include "gui/views/analysis_threads.h"
#include "gui/views/bitmap_file.h"
#include "gui/views/label_strip.h"
#include "gui/views/plot_drawing.h"

namespace larkspur::gui {

CSpectrogramPane::CSpectrogramPane(CLarkspurDoc& doc, QWidget* parent)
    : QWidget(parent), doc_(doc) {
    setObjectName(QStringLiteral("spectrogramPane"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

const CChannels& CSpectrogramPane::Channel() const {
    return signal_ == kRecordedSignal ? doc_.recordingChannel : doc_.currentChannel;
}

void CSpectrogramPane::SetUp(int signal) {
    signal_ = signal;
    const CChannels& channel = Channel();
    sampleRate_ = channel.sampleRate;
    fileLengthMs_ = channel.fileLengthMs;
    intervalMs_ = channel.intervalMs;
    settings_ = doc_.settings;
    labels_ = doc_.recordingLabels;
    setUp_ = true;
    cursorShown_ = false;
    Relayout();
}

void CSpectrogramPane::Layout() {
    labelStripHeight_ = LabelStripHeight(labels_, font(), height());
    offscreen_ = BlankPicture();
    screen_ = offscreen_;
    layoutReady_ = true;
}

QImage CSpectrogramPane::BlankPicture() const {
    QImage image(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // The screen's resolution, so that the labels in the pane's font come out as on the screen.
    constexpr double kInchesPerMetre = 1.0 / 0.0254;
    image.setDotsPerMeterX(static_cast<int>(logicalDpiX() * kInchesPerMetre + 0.5));
    image.setDotsPerMeterY(static_cast<int>(logicalDpiY() * kInchesPerMetre + 0.5));
    image.fill(Qt::white);
    return image;
}

void CSpectrogramPane::Analyse() {
    analysing_ = true;
    SpectrogramPaneAnalysis result =
        AnalyseSpectrogramPane(Channel(), settings_, width(), Client().Height(), &doc_.progress(),
                               0, &DesktopAnalysisThreads());
    analysing_ = false;
    analysis_ = std::move(result);
    ++analysisCount_;
}

void CSpectrogramPane::DrawPictures() {
    // The screen and the off-screen copy differ only in the time grid's labels.
    const SpectrogramPicture picture = Picture();
    {
        QPainter copy(&offscreen_);
        copy.setFont(font());
        DrawPaneLayers(copy, picture, Client());
    }
    screen_ = offscreen_.copy();
    QPainter copy(&offscreen_);
    copy.setFont(font());
    DrawPaneTimeGrid(copy, picture, Client(), false);
    QPainter shown(&screen_);
    shown.setFont(font());
    DrawPaneTimeGrid(shown, picture, Client(), true);
    if (labels_.Empty()) return;
    const PaneWithLabels pane{Client(), LabelStrip()};
    DrawPaneLabels(copy, labels_, picture, pane);
    DrawPaneLabels(shown, labels_, picture, pane);
}

void CSpectrogramPane::Relayout() {
    if (analysing_) {
        relayoutPending_ = true;
        return;
    }
    do {
        relayoutPending_ = false;
        Layout();
        Analyse();
    } while (relayoutPending_);
    DrawPictures();
    PlaceCursorAtItsTime();
    update();
}

PlotRect CSpectrogramPane::Client() const {
    return SplitPaneForLabels(PlotRect{0, 0, width(), height()}, labelStripHeight_).picture;
}

PlotRect CSpectrogramPane::LabelStrip() const {
    return SplitPaneForLabels(PlotRect{0, 0, width(), height()}, labelStripHeight_).strip;
}

PlotRect CSpectrogramPane::Band() const {
    return SpectrogramBand(Client(), analysis_.pitchBandHeight);
}

int CSpectrogramPane::XOfTime(double timeMs) const {
    const PlotRect band = Band();
    if (!(fileLengthMs_ > 0)) return band.left;
    return band.left + static_cast<int>(timeMs / fileLengthMs_ * band.Width());
}

double CSpectrogramPane::TimeOfX(int x) const {
    const PlotRect band = Band();
    if (band.Width() <= 0) return 0;
    return static_cast<double>(x - band.left) / band.Width() * fileLengthMs_;
}

void CSpectrogramPane::PlaceCursorAtItsTime() {
    if (!cursorShown_) return;
    cursorX_ = XOfTime(cursorTimeMs_);
}

SpectrogramPicture CSpectrogramPane::Picture() const {
    SpectrogramPicture picture;
    picture.analysis = &analysis_;
    picture.fileLengthMs = fileLengthMs_;
    picture.settings = SpectrogramPictureSettings::From(settings_);
    if (!labels_.Empty()) picture.labels = &labels_;
    return picture;
}

QSize CSpectrogramPane::BitmapSize() const {
    const QSizeF perMm = ScreenPixelsPerMm(*this);
    return BitmapPictureSize(SpectrogramPictureSettings::From(settings_), perMm.width(),
                             perMm.height());
}

QImage CSpectrogramPane::BitmapPicture() const {
    const QSize size = BitmapSize();
    if (size.isEmpty()) return {};
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font());
    DrawBitmapPicture(painter, Picture(), size);
    return image;
}

void CSpectrogramPane::paintEvent(QPaintEvent*) {
    // Always the last complete picture: a repaint while the analyses of a new size run shows
    // the previous one, and the new one is painted as soon as they finish.
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(QPoint(0, 0), screen_);
    if (cursorShown_) {
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(cursorX_, 0, cursorX_, height() - 1);
    }
}

void CSpectrogramPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (setUp_ && layoutReady_) ScheduleRelayout();
}

void CSpectrogramPane::ScheduleRelayout() {
    // The analyses run once the resize has been handled, not inside it: their progress window
    // lets events through, and a repaint done in the middle of a window's resize (Maximize,
    // Restore) is lost, so the new picture would never reach the screen. A corner drag's many
    // sizes come together into one analysis of the last.
    if (relayoutScheduled_) return;
    relayoutScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        relayoutScheduled_ = false;
        Relayout();
    });
}

void CSpectrogramPane::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (cursorShown_) {
        cursorShown_ = false;
        emit cursorChanged();
    }
}

void CSpectrogramPane::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    if (Band().Contains(p.x(), p.y())) {
        cursorX_ = p.x();
        cursorTimeMs_ = TimeOfX(p.x());
        cursorShown_ = true;
        emit cursorChanged();
    }
    update();
}

}  // namespace larkspur::gui
