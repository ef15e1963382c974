#pragma once
// "Parameters Selection": which parameters the table shows, the group colours, the synthesis
// method, and the way into the parameter limits dialog.

#include <QDialog>
#include <array>
#include <functional>

#include "editing/parameters_selection.h"

class QButtonGroup;
class QCheckBox;
class QPushButton;

namespace larkspur::gui {

class COptionParameters : public QDialog {
    Q_OBJECT

  public:
    COptionParameters(const ParametersSelectionValues& values, Colour anchorColour,
                      UserInteraction& ui, QWidget* parent = nullptr);

    const ParametersSelectionValues& Values() const { return values_; }

    // The check box of a parameter (by parameter index) and the button of a group colour entry
    // (1..8).
    QCheckBox* CheckBoxOf(int parameter) const { return checks_[parameter]; }
    QPushButton* ColourButton(int entry) const { return colourButtons_[entry]; }
    QButtonGroup* MethodGroup() const { return method_; }

    // "Color set" entry: picks with the colour picker (starting at black) and takes the colour
    // unless it is the anchor colour.
    void PickColour(int entry);
    void DefaultSettings();
    void ParametersDefaultSettings();

  public slots:
    void accept() override;

  private:
    void ShowValues();
    void ReadCheckBoxes();

    ParametersSelectionValues values_;
    Colour anchorColour_;
    UserInteraction& ui_;
    std::array<QCheckBox*, kParameterCount> checks_{};
    std::array<QPushButton*, 9> colourButtons_{};
    QButtonGroup* method_ = nullptr;
};

}  // namespace larkspur::gui
