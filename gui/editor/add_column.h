#pragma once
// "Add Column": the time to add and where to add it.

#include <QDialog>

#include "document/add_position.h"

class QButtonGroup;
class QLineEdit;

namespace larkspur::gui {

class CAddColumn : public QDialog {
    Q_OBJECT

  public:
    CAddColumn(int timeMs, AddPosition position, QWidget* parent = nullptr);

    int TimeMs() const { return timeMs_; }
    AddPosition Position() const;

    QLineEdit* TimeField() const { return timeField_; }
    QButtonGroup* PositionGroup() const { return positions_; }

  public slots:
    void accept() override;

  private:
    QLineEdit* timeField_;
    QButtonGroup* positions_;
    int timeMs_;
};

}  // namespace larkspur::gui
