#include "gui/views/spectrogram_pane.h"

#include <QMouseEvent>
#include <QPainter>

#include "document/larkspur_doc.h"
#include "gui/views/bitmap_file.h"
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
    setUp_ = true;
    cursorShown_ = false;
    Relayout();
}

void CSpectrogramPane::Layout() {
    offscreen_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    offscreen_.fill(Qt::white);
    layoutReady_ = true;
}

void CSpectrogramPane::Analyse() {
    analysing_ = true;
    SpectrogramPaneAnalysis result =
        AnalyseSpectrogramPane(Channel(), settings_, width(), height(), &doc_.progress());
    analysing_ = false;
    analysis_ = std::move(result);
    ++analysisCount_;
    needsRedraw_ = true;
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
    update();
}

PlotRect CSpectrogramPane::Client() const {
    return PlotRect{0, 0, width(), height()};
}

PlotRect CSpectrogramPane::Band() const {
    return SpectrogramBand(Client(), analysis_.pitchBandHeight);
}

double CSpectrogramPane::CursorTimeMs() const {
    const PlotRect band = Band();
    if (band.Width() <= 0) return 0;
    return static_cast<double>(cursorX_ - band.left) / band.Width() * fileLengthMs_;
}

SpectrogramPicture CSpectrogramPane::Picture() const {
    SpectrogramPicture picture;
    picture.analysis = &analysis_;
    picture.fileLengthMs = fileLengthMs_;
    picture.settings = SpectrogramPictureSettings::From(settings_);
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
    QPainter painter(this);
    if (needsRedraw_ && !analysing_) {
        // The screen and the off-screen copy differ only in the time grid's labels: the rest
        // is drawn once, into the copy, and shown from there.
        const SpectrogramPicture picture = Picture();
        QPainter copy(&offscreen_);
        copy.setFont(font());
        DrawPaneLayers(copy, picture, Client());
        painter.drawImage(QPoint(0, 0), offscreen_);
        DrawPaneTimeGrid(painter, picture, Client(), true);
        DrawPaneTimeGrid(copy, picture, Client(), false);
        needsRedraw_ = false;
    } else {
        painter.fillRect(rect(), Qt::white);
        painter.drawImage(QPoint(0, 0), offscreen_);
    }
    if (cursorShown_) {
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(cursorX_, 0, cursorX_, height() - 1);
    }
}

void CSpectrogramPane::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (setUp_ && layoutReady_) Relayout();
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
        cursorShown_ = true;
        emit cursorChanged();
    }
    update();
}

}  // namespace larkspur::gui
