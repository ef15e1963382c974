/*
 * Implements the workspace windows that show one document session. A frame joins its session when
 * constructed, asks it before closing and leaves it when destroyed. ApplyPlacement sets the
 * frame's rectangle from the remembered placement or a default for its kind, and later moves and
 * resizes are written back to that placement. The table's frame adds a few commands of its own and
 * reports others as not its own.
 */
#include "gui/app/document_frame.h"

#include <QCloseEvent>
#include <QIcon>
#include <QStyle>
#include <algorithm>

#include "gui/app/app_strings.h"
#include "gui/app/document_session.h"
#include "gui/app/message_box_interaction.h"
#include "gui/app/screen_capture.h"
#include "gui/app/spectrogram_frame.h"
#include "gui/app/stimulus_check_frame.h"
#include "gui/base/command_ids.h"
#include "gui/base/ui_text.h"
#include "gui/views/pane_analysis.h"

namespace larkspur::gui {

namespace {
// How far a new frame steps down and right from one it would otherwise cover.
constexpr int kCascadeStep = 24;
constexpr int kMaxCascadeSteps = 64;
constexpr int kMinCascadeWidth = 120;
constexpr int kMinCascadeHeight = 80;
}  // namespace

// The session and the placement are not owned and must outlive the frame. placement may be null:
// the frame then opens at its default place and remembers nothing.
CDocumentFrame::CDocumentFrame(CDocumentSession& session, FrameKind kind, FramePlacement* placement,
                               QWidget* parent)
    : QMdiSubWindow(parent), session_(session), kind_(kind), placement_(placement) {
    // An accepted close deletes the frame, so it has to be created with new and not used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(QIcon(":/icons/larkspur.svg"));
    session_.AddFrame(this);
}

CDocumentFrame::~CDocumentFrame() {
    // The view refers to the document: it goes before the frame leaves the document, which may
    // then be released.
    if (QWidget* view = widget()) {
        // Left to the base class, the view would be deleted only after this destructor's body, and
        // so after RemoveFrame.
        setWidget(nullptr);
        delete view;
    }
    session_.RemoveFrame(this);
}

void CDocumentFrame::UpdateCaption() {
    switch (kind_) {
        case FrameKind::Table:
            setWindowTitle(session_.FrameCaption(this));
            break;
        case FrameKind::Graphical:
            setWindowTitle(session_.Title() + tr("::Graphical Data Entry"));
            break;
        case FrameKind::FftLpc:
            setWindowTitle(session_.Title() + tr("::FFT/LPC"));
            break;
        case FrameKind::Spectrogram:
            setWindowTitle(session_.Title() + tr("::Spectrogram "));
            break;
        case FrameKind::StimulusCheck:
            setWindowTitle(session_.Title() + tr("::Check Stimulus"));
            break;
    }
}

QRect CDocumentFrame::DefaultGeometry(const QSize& client) const {
    // Rounded down: a height of 499 gives 299.
    const int threeFifths = static_cast<int>(client.height() * 3.0 / 5.0);
    switch (kind_) {
        case FrameKind::Table:
            return QRect(0, 0, client.width() - 5, client.height() / 3);
        case FrameKind::Graphical:
            return QRect(0, 0, client.width() - 5, threeFifths);
        case FrameKind::FftLpc:
            return QRect(0, 0, client.width() / 2, threeFifths);
        case FrameKind::Spectrogram:
        case FrameKind::StimulusCheck:
            break;
    }
    // The spectrogram window opens where its command puts it while none is remembered.
    return QRect(50, 50, 400, 300);
}

void CDocumentFrame::ApplyPlacement(const QSize& client) {
    const FramePlacement stored = placement_ != nullptr ? *placement_ : FramePlacement{};
    if (stored.IsDefault()) {
        setGeometry(DefaultGeometry(client));
    } else {
        // The workspace may be smaller than when the placement was stored, or the frame was
        // dragged partly out of it: a frame reaching past an edge hides its scroll bars.
        setGeometry(WhollyInside(QRect(stored.x, stored.y, stored.width, stored.height), client));
    }
}

int CDocumentFrame::TitleBarHeight() const {
    return std::max(1, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
}

// Shrinks the rectangle to the workspace first and then moves it, so that the upper limits of the
// position can't fall below 0, which std::clamp requires. In 800 by 600, a 400 by 300 frame at
// (700, -10) moves to (400, 0).
QRect WhollyInside(QRect r, const QSize& client) {
    // An empty workspace gives no valid limits to clamp to, so the rectangle stays as it is.
    if (client.isEmpty()) return r;
    r.setWidth(std::clamp(r.width(), 1, client.width()));
    r.setHeight(std::clamp(r.height(), 1, client.height()));
    r.moveTopLeft(QPoint(std::clamp(r.x(), 0, client.width() - r.width()),
                         std::clamp(r.y(), 0, client.height() - r.height())));
    return r;
}

// Works from the current geometry, so the placement must be applied first. Only top-left corners
// are compared: with (0, 0) and (24, 24) occupied, a frame at (0, 0) ends at (48, 48). If the
// steps or the room run out, it may still share a corner with another frame.
void CDocumentFrame::CascadeAwayFrom(const QList<QPoint>& occupied, const QSize& client) {
    QRect r = geometry();
    const int titleHeight = TitleBarHeight();
    for (int step = 0; step < kMaxCascadeSteps && occupied.contains(r.topLeft()); ++step) {
        QRect next = r.translated(kCascadeStep, kCascadeStep);
        // Down to the bottom of the workspace; at the right and bottom edges the frame gets
        // smaller, so that it stays wholly inside.
        if (!client.isEmpty()) {
            // Stops while the title bar would still fit, so the frame can be grabbed.
            if (next.top() + titleHeight > client.height()) break;
            // QRect's right edge is left + width - 1, so the last column inside is width - 1.
            // setRight keeps the left edge and narrows the frame.
            if (next.right() >= client.width()) next.setRight(client.width() - 1);
            if (next.bottom() >= client.height()) next.setBottom(client.height() - 1);
            // Leaves before next is taken over, so the frame keeps the last rectangle that was
            // large enough.
            if (next.width() < kMinCascadeWidth || next.height() < kMinCascadeHeight) break;
        }
        r = next;
    }
    setGeometry(r);
}

void CDocumentFrame::CloseWithoutPrompt() {
    // Must be set before close(), whose closeEvent reads it to pass over the session's question.
    skipPrompt_ = true;
    close();
}

void CDocumentFrame::closeEvent(QCloseEvent* event) {
    // An ignored event keeps the frame open and so also keeps it from being deleted.
    if (!skipPrompt_ && !session_.CanCloseFrame(this)) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

void CDocumentFrame::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    RememberPlacement();
}

void CDocumentFrame::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    RememberPlacement();
}

// Called on each move and resize. Hidden frames are passed over, so geometry set before the first
// show does not overwrite the stored placement.
void CDocumentFrame::RememberPlacement() {
    // Only the normal (restored) rectangle is remembered.
    if (placement_ == nullptr || isMaximized() || isMinimized() || !isVisible()) return;
    const QRect r = geometry();
    *placement_ = FramePlacement{r.x(), r.y(), r.width(), r.height()};
}

CChildFrame::CChildFrame(CDocumentSession& session, FramePlacement* placement, QWidget* parent)
    : CDocumentFrame(session, FrameKind::Table, placement, parent) {}

// An empty result means that the command is not this frame's, whereas false means that it is but
// can't be used now. Keep the cases in step with HandleCommand.
std::optional<bool> CChildFrame::IsCommandEnabled(int commandId) const {
    switch (commandId) {
        case cmd::kSaveAsBmp:
        case cmd::kSaveScreenAsBmp:
        case cmd::kSpectrogramSynthesized:
        case cmd::kCheckStimulus:
            return true;
        case cmd::kSpectrogramAudio:
            return Session().Doc().audioLoaded;
        default:
            return std::nullopt;
    }
}

bool CChildFrame::HandleCommand(int commandId) {
    switch (commandId) {
        case cmd::kSaveAsBmp:
            ShowMessage(this, UiText(kMessageNotImplemented));
            return true;
        case cmd::kSaveScreenAsBmp:
            Session().RememberFolder(SaveScreenAsBmp(this, Session().DialogFolder()));
            return true;
        case cmd::kSpectrogramSynthesized:
            OpenSpectrogramWindow(Session(), Session().App(), kSynthesizedSignal);
            return true;
        case cmd::kCheckStimulus:
            OpenStimulusCheckWindow(Session());
            return true;
        case cmd::kSpectrogramAudio:
            // Checked here as well, since a command may arrive without its enabled state having
            // been asked. It counts as handled even when no recording is loaded and no window
            // opens.
            if (Session().Doc().audioLoaded)
                OpenSpectrogramWindow(Session(), Session().App(), kRecordedSignal);
            return true;
        default:
            return false;
    }
}

}  // namespace larkspur::gui
