#pragma once
// The heading windows of the spreadsheet look: a click or a drag over the headings selects
// whole columns (top) or rows (side); Shift extends the selection and Ctrl adds a block.
// Dragging a heading edge resizes the column or row. Each heading is painted in the heading
// colour, tinted while its column or row holds a selected cell.

#include <QHeaderView>

namespace larkspur::gui {

class CUGExcel;

class CExcelHeading : public QHeaderView {
    Q_OBJECT

  public:
    CExcelHeading(Qt::Orientation orientation, CUGExcel* grid);

  signals:
    // A heading was pressed, and again when the button is released over a heading.
    void headingClicked(int section);
    // A right click on a heading.
    void headingMenuRequested(int section, const QPoint& globalPos);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

  private:
    CUGExcel* grid_;
};

class CExcelTopHdg : public CExcelHeading {
    Q_OBJECT
  public:
    explicit CExcelTopHdg(CUGExcel* grid) : CExcelHeading(Qt::Horizontal, grid) {}
};

class CExcelSideHdg : public CExcelHeading {
    Q_OBJECT
  public:
    explicit CExcelSideHdg(CUGExcel* grid) : CExcelHeading(Qt::Vertical, grid) {}
};

}  // namespace larkspur::gui
