#include "app/progress_dialog.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace larkspur::gui {

namespace {
// 124 x 38 dialog units in the 8-point dialog font.
constexpr int kWidth = 186;
constexpr int kHeight = 62;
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

void CProgressDialog::Begin(ProgressKind kind) {
    kind_ = kind;
    filled_ = 0;
    CentreOnParent();
    show();
    raise();
    repaint();
}

void CProgressDialog::Step(int total, int current) {
    if (total <= 0) return;
    const double width = BarRect().width();
    filled_ = static_cast<int>(width * current / total);
    filled_ = std::clamp(filled_, 0, BarRect().width());
    if (isVisible()) repaint();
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
        painter.drawText(QPoint(5, 5 + metrics.ascent()), QString::fromLatin1(text));
    }
}

}  // namespace larkspur::gui
