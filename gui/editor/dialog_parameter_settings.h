#pragma once
// "Parameter Settings": the lower limit, upper limit and default of each of the 48 parameters,
// edited in the limits grid, on a copy of the Parameters Selection dialog's records.

#include <QDialog>

#include "editing/parameter_limits.h"

namespace larkspur::gui {

class CParametersGrid;
class LimitsTableModel;

class CDialogParameterSettings : public QDialog {
    Q_OBJECT

  public:
    explicit CDialogParameterSettings(const ParameterSet& records, QWidget* parent = nullptr);

    // After OK: the records with the edited limits and defaults.
    const ParameterSet& Records() const { return limits_.records; }
    CParametersGrid* Grid() const { return grid_; }
    LimitsTableModel* Model() const { return model_; }

    // "Reset to Default Values".
    void ResetToDefaultValues();

  public slots:
    void accept() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    ParameterLimitsDialog limits_;
    CParametersGrid* grid_;
    LimitsTableModel* model_;
};

}  // namespace larkspur::gui
