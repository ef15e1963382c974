/*
 * Shows the table's tracks from cached images and lets the mouse change them. SetUp computes the
 * content and the background, RenderFrame paints the dots over a copy of that background, and
 * paintEvent shows the resulting frame with the red lines of the open stroke on top. Repaint only
 * marks the frame stale, and ScheduleSetUp defers a new set-up to the event loop. During a stroke
 * each accepted move writes points into the document; the release finishes the stroke, refreshes
 * the table view and redraws the dots.
 */
#include "gui/graphical/freq_input_wnd.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include "document/larkspur_doc.h"
#include "editing/traced_tracks.h"
#include "graphical/traced_entry.h"
#include "gui/editor/larkspur_view.h"

namespace larkspur::gui {

CFreqInputWnd::CFreqInputWnd(CLarkspurDoc& doc, std::function<CLarkspurView*()> tableView,
                             QWidget* parent)
    : QWidget(parent), doc_(doc), tableView_(std::move(tableView)) {
    // Without tracking Qt sends moves only while a button is down, and the grid could not follow a
    // hovering pointer.
    setMouseTracking(true);
    // Qt no longer clears the area before painting, so paintEvent has to cover the whole exposed
    // rectangle on every path.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    setObjectName(QStringLiteral("pane%1").arg(kPaneControlId));
    followTimer_.setSingleShot(true);
    followTimer_.setInterval(kGridFollowMs);
    connect(&followTimer_, &QTimer::timeout, this, [this] { ScrollGridTo(tableView_()); });
}

CFreqInputWnd::~CFreqInputWnd() = default;

void CFreqInputWnd::SetUp(int mode) {
    // The progress window of the tracing analyses lets events through: a resize meanwhile sets
    // the pane up once more afterwards.
    if (settingUp_) {
        ScheduleSetUp();
        return;
    }
    settingUp_ = true;
    // Cleared before the analyses, so that a request arriving while they run is still seen at the
    // end.
    setUpPending_ = false;
    // Recorded before the analyses as well: a resize during them then differs from this size and
    // schedules another set-up.
    setUpSize_ = size();
    content_ = SetUpPaneContent(doc_, mode, width(), height());
    slots_.Reset(content_.scales.columnCount);
    background_ = PaintPaneBackground(content_, amplitudeTrack_);
    // Columns of the old layout mean nothing now; -1 also makes a follow timer that is still
    // running do nothing.
    followedColumn_ = -1;
    wantedColumn_ = -1;
    settingUp_ = false;
    Repaint();
    if (setUpPending_) ScheduleSetUp();
}

void CFreqInputWnd::ScheduleSetUp() {
    setUpPending_ = true;
    if (setUpScheduled_) return;
    setUpScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        setUpScheduled_ = false;
        // EnsureSetUp may have done the work before the timer fires; the flag is then clear and
        // the analyses are not run twice.
        if (setUpPending_) SetUp(content_.mode);
    });
}

void CFreqInputWnd::EnsureSetUp() {
    if (settingUp_) return;
    // The size is compared too, because a resize may not have delivered its event yet. setUpSize_
    // starts as an invalid size, so the first call sets up as well.
    if (setUpPending_ || setUpSize_ != size()) SetUp(content_.mode);
}

void CFreqInputWnd::SetAmplitudeTrack(AmplitudeBandTrack track) {
    // The two scales are compared before the track is replaced, since afterwards the old one is
    // gone.
    const bool rescaled = AmplitudeBandScaleOf(track, content_.scales) !=
                          AmplitudeBandScaleOf(amplitudeTrack_, content_.scales);
    amplitudeTrack_ = track;
    // The amplitude band's scale is part of the background: a voice-quality track has its own.
    if (rescaled && !background_.isNull() && !settingUp_) {
        background_ = PaintPaneBackground(content_, amplitudeTrack_);
        Repaint();
    }
}

void CFreqInputWnd::Repaint() {
    frameStale_ = true;
    // The red lines only stand in for dots during a stroke; the next frame shows the written
    // values themselves.
    strokeLines_.clear();
    update();
}

void CFreqInputWnd::RenderFrame() {
    // QImage shares its pixels until one copy is painted on, so background_ stays without dots and
    // can be reused for the next frame.
    frame_ = background_;
    LayOutTableDots(doc_, content_, amplitudeTrack_, slots_, dots_);
    QPainter painter(&frame_);
    PaintPaneForeground(painter, content_, dots_, TrackColoursOf(doc_), amplitudeTrack_,
                        doc_.currentChannel.fileLengthMs, doc_.graphTimeGridMs);
    frameStale_ = false;
}

QImage CFreqInputWnd::Picture() {
    EnsureSetUp();
    if (background_.isNull()) return {};
    if (frameStale_) RenderFrame();
    return frame_;
}

void CFreqInputWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (size() == setUpSize_) return;
    // Several resizes arrive while a window is placed; the analyses run once for the last.
    ScheduleSetUp();
}

void CFreqInputWnd::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Paint events also arrive while a progress window is up; the old frame may not fit the new
    // size, so the pane stays white until the set-up is done.
    if (setUpPending_ || settingUp_ || background_.isNull()) {
        painter.fillRect(event->rect(), Qt::white);
        return;
    }
    if (frameStale_) RenderFrame();
    painter.drawImage(event->rect(), frame_, event->rect());
    if (strokeLines_.empty()) return;
    painter.setPen(QPen(Qt::red, 1, Qt::SolidLine));
    for (const QLine& line : strokeLines_) {
        // The margin of one pixel leaves room for the pen: a line from (10,20) to (14,20) covers 5
        // by 1 pixels and is tested as 7 by 3.
        if (event->rect().intersects(
                QRect(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1)))
            painter.drawLine(line);
    }
}

void CFreqInputWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (tableView_() == nullptr) return;
    EnsureSetUp();
    BeginStroke(doc_);
    strokeOpen_ = true;
    strokeMoved_ = false;
    lastPoint_ = event->position().toPoint();
}

void CFreqInputWnd::FollowPointerColumn(CLarkspurView* view, int x) {
    // The column is noted even while the timer runs, and the timeout scrolls to the latest one:
    // with moves at 0, 10 and 30 ms the grid scrolls at 0 and then at 40, to the column of the
    // move at 30.
    wantedColumn_ = ColumnAtX(x, content_.scales.columnCount, content_.geometry.width);
    if (followTimer_.isActive()) return;
    // A repaint of the grid costs more than a mouse event: the grid follows at once, then at
    // most every kGridFollowMs while the pointer keeps moving.
    ScrollGridTo(view);
    followTimer_.start();
}

void CFreqInputWnd::ScrollGridTo(CLarkspurView* view) {
    if (view == nullptr || wantedColumn_ < 0 || wantedColumn_ == followedColumn_) return;
    followedColumn_ = wantedColumn_;
    view->ScrollToColumn(followedColumn_);
}

void CFreqInputWnd::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // During a drag Qt reports positions outside the pane too. They are skipped and lastPoint_
    // stays, so on return the line starts from the last point inside.
    if (!rect().contains(p)) return;
    CLarkspurView* view = tableView_();
    if (view == nullptr) return;
    EnsureSetUp();
    FollowPointerColumn(view, p.x());
    // The comparison is exact: a second button or a modifier key pauses the writing, while the
    // grid has already followed the pointer.
    if (!strokeOpen_ || event->buttons() != Qt::LeftButton || event->modifiers() != Qt::NoModifier)
        return;
    const QLine line(lastPoint_, p);
    strokeLines_.push_back(line);
    update(QRect(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1));
    if (content_.setUp) {
        for (const TrackPoint& point : StrokeSegment(content_.geometry, content_.scales, selected_,
                                                     lastPoint_.x(), lastPoint_.y(), p.x(), p.y()))
            WriteTrackPoint(doc_, point);
    }
    lastPoint_ = p;
    strokeMoved_ = true;
}

void CFreqInputWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !strokeOpen_) return;
    strokeOpen_ = false;
    // The last column may still be waiting for the timer; the grid goes there at once.
    ScrollGridTo(tableView_());
    // A click without a move has written no points, so there is nothing to refresh.
    if (!strokeMoved_) return;
    strokeMoved_ = false;
    FinishStroke(doc_);
    if (CLarkspurView* view = tableView_()) view->RefreshFromDocument();
    Repaint();
}

void CFreqInputWnd::EnterTraced(TracedEntry entry) {
    CLarkspurView* view = tableView_();
    if (view == nullptr || content_.mode != kTracingMode) return;
    EnsureSetUp();
    // The slots hold what the last repaint read from the table.
    if (frameStale_) RenderFrame();
    // With formant tracking off the document shows its message and nothing changes.
    if (EnterTracedTracks(doc_, content_.analysis, slots_, entry) != EnterAllDataOutcome::Written) {
        return;
    }
    view->RefreshFromDocument();
    // If a stroke is still open, its release now finds nothing moved and does not finish it over
    // the entered tracks.
    strokeMoved_ = false;
    Repaint();
}

}  // namespace larkspur::gui
