#pragma once
// "Pitch option": the pitch tracker's method (cepstral or autocorrelation) and the copy
// synthesis's (autocorrelation unless the cepstral one is ticked), window, step,
// deviation and threshold, the calculation and display ranges and the pitch band's grid; every
// value an integer.

#include <QDialog>

#include "editing/analysis_options.h"

class QCheckBox;
class QRadioButton;
class QLineEdit;

namespace larkspur::gui {

class COptionPitch : public QDialog {
    Q_OBJECT

  public:
    explicit COptionPitch(const PitchOptionsValues& values, QWidget* parent = nullptr);

    const PitchOptionsValues& Values() const { return values_; }

  public slots:
    void accept() override;

  private:
    void BuildFields();
    void ShowValues();
    bool ReadValues();
    QLineEdit* FieldOf(PitchField field) const;
    // The two method choices as the buttons show them.
    void ReadMethods(PitchOptionsValues& values) const;

    PitchOptionsValues values_;
    QLineEdit* window_ = nullptr;
    QLineEdit* step_ = nullptr;
    QLineEdit* deviation_ = nullptr;
    QLineEdit* threshold_ = nullptr;
    QLineEdit* rangeLow_ = nullptr;
    QLineEdit* rangeHigh_ = nullptr;
    QLineEdit* displayLow_ = nullptr;
    QLineEdit* displayHigh_ = nullptr;
    QCheckBox* frequencyGrid_ = nullptr;
    QLineEdit* frequencyGridHz_ = nullptr;
    QRadioButton* cepstral_ = nullptr;
    QRadioButton* autocorrelation_ = nullptr;
    QCheckBox* copyCepstral_ = nullptr;
};

}  // namespace larkspur::gui
