/*
 * Paints the column and row headings and reports clicks on them, leaving selection and resizing to
 * QHeaderView. Mouse events go to the base class first, then a signal carries the section under
 * the pointer. The tint comes from the grid's selection flags, so the grid has to repaint the
 * headings when those change.
 */
#include "gui/editor/ug_excel_headings.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

#include "gui/editor/ug_excel.h"
#include "gui/editor/ug_excel_look.h"

namespace larkspur::gui {

CExcelHeading::CExcelHeading(Qt::Orientation orientation, CUGExcel* grid)
    : QHeaderView(orientation, grid), grid_(grid) {
    // QHeaderView reports section presses just when sections are clickable, and the table selects
    // whole columns or rows from them.
    setSectionsClickable(true);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setFont(HeadingFont());
}

void CExcelHeading::mousePressEvent(QMouseEvent* event) {
    QHeaderView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const int section = logicalIndexAt(event->position().toPoint());
    // The section is -1 beyond the last heading, which is not reported.
    if (section >= 0) emit headingClicked(section);
}

void CExcelHeading::mouseReleaseEvent(QMouseEvent* event) {
    QHeaderView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // Looked up anew at the release point: a drag from heading 2 to heading 5 reports 2, then 5.
    const int section = logicalIndexAt(event->position().toPoint());
    if (section >= 0) emit headingClicked(section);
}

void CExcelHeading::contextMenuEvent(QContextMenuEvent* event) {
    const int section = logicalIndexAt(event->pos());
    if (section >= 0) emit headingMenuRequested(section, event->globalPos());
    event->accept();
}

void CExcelHeading::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    painter->save();
    const bool tinted = orientation() == Qt::Horizontal ? grid_->ColumnHoldsSelection(logicalIndex)
                                                        : grid_->RowHoldsSelection(logicalIndex);
    // The tinted heading is (193, 210, 237); red, for instance, is 239 + trunc((162 - 239) * 0.6)
    // = 239 - 46.
    const QColor back = tinted ? Blend(kHeadingBackground, kHighlight, 0.6) : kHeadingBackground;
    painter->fillRect(rect, back);
    painter->setPen(QPen(kBorder, 1));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setPen(Qt::black);
    painter->setFont(HeadingFont());
    const QString text =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const Qt::Alignment align = orientation() == Qt::Horizontal
                                    ? Qt::AlignCenter
                                    : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
    painter->drawText(rect.adjusted(3, 0, -3, 0), static_cast<int>(align), text);
    painter->restore();
}

}  // namespace larkspur::gui
