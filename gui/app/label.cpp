/*
 * Adds a link flag and an optional cursor to a Qt label; the setters write through to the label's
 * own text, palette and font, and a left press on a link opens the shown text.
 */
#include "gui/app/label.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

namespace larkspur::gui {

CLabel::CLabel(QWidget* parent)
    : QLabel(parent), textColour_(palette().color(QPalette::WindowText)) {}

CLabel& CLabel::SetText(const QString& text) {
    setText(text);
    return *this;
}

CLabel& CLabel::SetLink(bool link) {
    link_ = link;
    ApplyLook();
    return *this;
}

CLabel& CLabel::SetLinkCursor(const QCursor& cursor) {
    linkCursor_ = cursor;
    ApplyLook();
    return *this;
}

CLabel& CLabel::SetTextColor(const QColor& colour) {
    textColour_ = colour;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
    update();
    return *this;
}

CLabel& CLabel::SetFontSize(int points) {
    QFont f = font();
    f.setPointSize(points);
    setFont(f);
    return *this;
}

CLabel& CLabel::SetFontUnderline(bool underline) {
    QFont f = font();
    f.setUnderline(underline);
    setFont(f);
    return *this;
}

void CLabel::ApplyLook() {
    // Both the flag and a cursor are needed, so SetLink and SetLinkCursor may be called in either
    // order.
    if (link_ && linkCursor_) {
        setCursor(*linkCursor_);
    } else {
        unsetCursor();
    }
    update();
}

void CLabel::mousePressEvent(QMouseEvent* event) {
    if (link_ && event->button() == Qt::LeftButton) {
        // fromUserInput also takes an address written without its scheme.
        QDesktopServices::openUrl(QUrl::fromUserInput(text()));
    }
    QLabel::mousePressEvent(event);
}

}  // namespace larkspur::gui
