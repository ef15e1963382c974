#include "gui/app/progress_dialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "gui/base/ui_text.h"

namespace larkspur::gui {

namespace {
// 124 x 38 dialog units in the 8-point dialog font.
constexpr int kWidth = 186;
constexpr int kHeight = 62;
// The text sits 5 pixels in from the left and top; the bar takes the bottom 25 pixels.
constexpr int kTextMargin = 5;
constexpr int kBarArea = 25;
// Step lets the window repaint at most this often while the work blocks the interface.
constexpr int kStepRepaintMs = 30;
// How many rounds of event processing Begin spends at most waiting for the window to map.
constexpr int kShowRounds = 10;

// Lets the window system map and paint the window without handling the user's input, which
// must wait until the work has finished.
void ProcessPendingNonInputEvents() {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
}  // namespace

CProgressDialog::CProgressDialog(QWidget* parent, ProgressKind kind)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), kind_(kind) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(kWidth, kHeight);
}

QRect CProgressDialog::BarRect() const {
    const QRect client = rect();
    // QRect's right and bottom are inclusive; the bar spans [left + 10, right - 10).
    return QRect(QPoint(client.left() + 10, client.height() - 25),
                 QPoint(client.width() - 10 - 1, client.height() - 10 - 1));
}

QSize CProgressDialog::FittingSize() const {
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(UiText(ProgressText(kind_)));
    const int neededWidth = kTextMargin + textWidth + kTextMargin;
    const int neededHeight = kTextMargin + metrics.height() + kTextMargin + kBarArea;
    // Never shrink: a window once wide enough for a longer text stays so.
    return QSize(std::max({kWidth, width(), neededWidth}),
                 std::max({kHeight, height(), neededHeight}));
}

void CProgressDialog::Begin(ProgressKind kind) {
    kind_ = kind;
    filled_ = 0;
    resize(FittingSize());
    CentreOnParent();
    show();
    raise();
    // The work that follows runs on this thread: let the window be mapped and painted now.
    for (int round = 0; round < kShowRounds; ++round) {
        ProcessPendingNonInputEvents();
        const QWindow* window = windowHandle();
        if (window != nullptr && window->isExposed()) break;
    }
    repaint();
    painted_ = filled_;
    sinceRepaint_.start();
}

void CProgressDialog::Step(int total, int current) {
    if (total <= 0) return;
    const double width = BarRect().width();
    filled_ = static_cast<int>(width * current / total);
    filled_ = std::clamp(filled_, 0, BarRect().width());
    if (!isVisible()) return;
    // A long work steps thousands of times: the bar is painted, and the window system let in,
    // only every few tens of milliseconds, and only a bar that has grown is painted again.
    if (sinceRepaint_.isValid() && sinceRepaint_.elapsed() < kStepRepaintMs) return;
    if (filled_ != painted_) {
        repaint();
        painted_ = filled_;
    }
    ProcessPendingNonInputEvents();
    sinceRepaint_.restart();
}

void CProgressDialog::End() {
    hide();
    filled_ = 0;
}

void CProgressDialog::CentreOnParent() {
    QRect area;
    if (QWidget* owner = parentWidget()) {
        area = QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (!area.isEmpty()) move(area.center() - QPoint(width() / 2, height() / 2));
}

void CProgressDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(255, 255, 0));
    const QRect bar = BarRect();
    painter.fillRect(bar, Qt::white);
    if (filled_ > 0) painter.fillRect(QRect(bar.left(), bar.top(), filled_, bar.height()), Qt::red);
    const char* text = ProgressText(kind_);
    if (text != nullptr && *text != '\0') {
        painter.setPen(Qt::black);
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(QColor(255, 255, 0));
        const QFontMetrics metrics(painter.font());
        painter.drawText(QPoint(5, 5 + metrics.ascent()), UiText(text));
    }
}

}  // namespace larkspur::gui
