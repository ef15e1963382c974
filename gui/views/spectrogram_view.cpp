/*
 * Lays out the spectrogram pane inside a drawn border, fills the read-out texts and carries out
 * the window's commands. The host supplies the document, its title, the table view and the dialog
 * folders; the pane supplies its copied settings, the cursor and the pictures, so SetUp prepares
 * the pane before reading from it. HandleCommand asks IsCommandEnabled first, so that the enabled
 * state and the execution follow one rule, and then hands saving, printing, previewing and FFT/LPC
 * to their own methods.
 */
#include "gui/views/spectrogram_view.h"

#include <QPainter>
#include <QPrinter>
#include <QResizeEvent>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "analysis/spectrogram_frame.h"
#include "document/larkspur_doc.h"
#include "gui/base/command_ids.h"
#include "gui/editor/larkspur_view.h"
#include "gui/editor/my_cug.h"
#include "gui/views/bitmap_file.h"
#include "gui/views/print_page.h"
#include "gui/views/spectrogram_host.h"
#include "gui/views/spectrogram_pane.h"

namespace larkspur::gui {

namespace {

// The pane's border sits 5 pixels in from the view's left and top edges and reaches its right
// and bottom edges; the pane's client area lies inside that one-pixel border.
constexpr int kPaneInset = 5;

QString Integer(int v) {
    return QString::number(v);
}

// Two decimals, so 0.9 reads 0.90; the width of 3 never pads a finite number, whose shortest text
// has four characters. snprintf cuts an overlong text at 63 characters instead of running past the
// buffer.
QString PreEmphasisText(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%3.2f", v);
    return QString::fromLatin1(text);
}

}  // namespace

CSpectrogramView::CSpectrogramView(SpectrogramHost& host, QWidget* parent)
    : QWidget(parent), host_(host) {
    setObjectName(QStringLiteral("spectrogramView"));
    setAutoFillBackground(true);
    // The view is the pane's Qt parent and deletes it, so there is no delete here. The pane has to
    // exist before PlaceEdge, which moves it.
    pane_ = new CSpectrogramPane(host_.HostDocument(), this);
    PlaceEdge();
}

void CSpectrogramView::SetUp(int signal) {
    PlaceEdge();
    // This comes before the reads below: they take the settings and the rate that the pane holds
    // after its own set-up for the signal.
    pane_->SetUp(signal);
    const Settings& s = pane_->CopiedSettings();
    const int rate = static_cast<int>(pane_->SampleRate());
    readouts_.sampleRate = Integer(rate);
    // The window at the signal's rate: the setting's points at 11025 Hz span the same time.
    const std::optional<SpectrogramFrame> frame = SpectrogramFrameAt(
        s.spectrogramWindowPoints, s.spectrogramPreEmphasis, pane_->SampleRate());
    // Without a frame at this rate the read-out falls back on the setting's points, unconverted.
    const int windowSamples = frame ? frame->windowSamples : s.spectrogramWindowPoints;
    readouts_.windowLength = Integer(windowSamples);
    readouts_.dynamicRange = Integer(s.spectrogramDynamicRangeDb);
    readouts_.lpcCoefficients = Integer(s.formantTrackingLpcOrder);
    // Whole hertz by integer division: 11025 Hz and a window of 256 samples give 43. A zero window
    // leaves the text empty instead of dividing by zero.
    readouts_.bandwidth = windowSamples != 0 ? Integer(rate / windowSamples) : QString();
    readouts_.preEmphasis = PreEmphasisText(s.spectrogramPreEmphasis);
}

// A view 400 pixels wide gets a pane 393 wide covering x = 6 to 398, which leaves x = 5 and x =
// 399 to the border. The floor of 2 keeps the size positive while the view is tiny.
void CSpectrogramView::PlaceEdge() {
    const int w = std::max(2, width() - kPaneInset - 2);
    const int h = std::max(2, height() - kPaneInset - 2);
    pane_->setGeometry(kPaneInset + 1, kPaneInset + 1, w, h);
}

void CSpectrogramView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceEdge();
}

void CSpectrogramView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    // With a one-pixel pen drawRect puts its right and bottom lines one pixel beyond the
    // rectangle, so just the left and top edges have to be moved out.
    const QRect edge = pane_->geometry().adjusted(-1, -1, 0, 0);
    painter.drawRect(edge);
}

QString CSpectrogramView::DefaultBitmapName() const {
    return QStringLiteral("Bitmap_Image of ") + host_.DocumentTitle();
}

// nullopt means the command is not one of this view's, which HandleCommand tells apart from false,
// a known command that is disabled at the moment.
std::optional<bool> CSpectrogramView::IsCommandEnabled(int id) const {
    switch (id) {
        case cmd::kPlayCurrent:
        case cmd::kPlayPrevious:
            return true;
        case cmd::kPlayAudio:
            return host_.HostDocument().audioLoaded;
        case cmd::kSaveAsBmp:
        case cmd::kFilePrint:
        case cmd::kFilePrintPreview:
            return pane_->SpectrogramReady();
        case cmd::kFftLpc:
            return pane_->CursorShown();
        default:
            return std::nullopt;
    }
}

bool CSpectrogramView::HandleCommand(int id) {
    const std::optional<bool> enabled = IsCommandEnabled(id);
    if (!enabled) return false;
    // A disabled command still counts as handled: it does nothing here, and the caller is not told
    // that the view does not know it.
    if (!*enabled) return true;
    switch (id) {
        case cmd::kPlayCurrent:
        case cmd::kPlayPrevious:
        case cmd::kPlayAudio:
            // Played as the table view plays; nothing happens when the document has none.
            if (host_.FirstTableView() != nullptr)
                host_.PlayChannel(id == cmd::kPlayCurrent ? 0 : id == cmd::kPlayPrevious ? 1 : 2);
            return true;
        case cmd::kSaveAsBmp:
            SaveAsBmp();
            return true;
        case cmd::kFilePrint:
            Print();
            return true;
        case cmd::kFilePrintPreview:
            PrintPreview();
            return true;
        case cmd::kFftLpc:
            FftLpcAtCursor();
            return true;
        default:
            return false;
    }
}

void CSpectrogramView::FftLpcAtCursor() {
    CLarkspurView* table = host_.FirstTableView();
    if (table == nullptr) return;
    // The table column under the cursor becomes the selected column the comparison reads.
    const CLarkspurDoc& doc = host_.HostDocument();
    const int columns = doc.table.ColumnCount();
    const int interval = pane_->IntervalMs();
    if (columns > 0 && interval > 0) {
        // The cast drops the fraction, so 47 ms at 10 ms per column selects column 4. The clamp
        // keeps a cursor beyond the table's end on the last column.
        const int column =
            std::clamp(static_cast<int>(pane_->CursorTimeMs() / interval), 0, columns - 1);
        table->grid().selectColumn(column);
    }
    // Reached without columns or interval too, in which case the grid's selection stays as it was.
    host_.RunTableFftLpc();
}

bool CSpectrogramView::SaveBitmapTo(const QString& path) {
    return SavePictureAsBitmap([this] { return pane_->BitmapPicture(); }, path,
                               host_.HostDocument().ui());
}

void CSpectrogramView::SaveAsBmp() {
    const QString path = AskBmpFileName(this, DefaultBitmapName(), host_.Folders().DialogFolder());
    host_.Folders().RememberFolder(path);
    if (path.isEmpty()) return;
    SaveBitmapTo(path);
}

bool CSpectrogramView::PrintTo(QPrinter& printer) {
    QPainter painter;
    // When the printer cannot be opened nothing has been drawn, and the caller learns it from the
    // result.
    if (!painter.begin(&printer)) return false;
    DrawPrintPicture(painter, pane_->Picture(), host_.DocumentTitle());
    painter.end();
    return true;
}

void CSpectrogramView::Print() {
    // Printing and preview both draw through PrintTo, so the two show the same page.
    PrintOnePage(this, host_.HostDocument().ui(), [this](QPrinter& p) { return PrintTo(p); });
}

void CSpectrogramView::PrintPreview() {
    PreviewOnePage(this, host_.HostDocument().ui(), [this](QPrinter& p) { return PrintTo(p); });
}

}  // namespace larkspur::gui
