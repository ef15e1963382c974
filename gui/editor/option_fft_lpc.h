#pragma once
// "FFT/LPC Option": the frame and window of the FFT/LPC comparison, its scales, grids, colours
// and print size. The applied window and the frequency range are checked as they are typed, the
// LPC order is made even when its field is left, and OK refuses an order outside 4 ... 100.

#include <QDialog>

#include "editing/analysis_options.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace larkspur::gui {

class COptionFFTLPC : public QDialog {
    Q_OBJECT

  public:
    explicit COptionFFTLPC(const FftLpcOptionsValues& values, QWidget* parent = nullptr);

    const FftLpcOptionsValues& Values() const { return values_; }

  public slots:
    void accept() override;

  private:
    void BuildFields();
    void ShowValues();
    void UpdateEnabled();
    void OnWindowChosen(int index);
    void OnAppliedWindowEdited();
    void OnFrequencyRangeEdited();
    void OnLpcOrderLeft();
    void OnDefaultSize();
    bool ReadValues();

    FftLpcOptionsValues values_;
    QComboBox* window_ = nullptr;
    QLineEdit* appliedWindow_ = nullptr;
    QLineEdit* frequencyRange_ = nullptr;
    QLineEdit* step_ = nullptr;
    QLineEdit* lpcOrder_ = nullptr;
    QCheckBox* drawLpc_ = nullptr;
    QButtonGroup* scale_ = nullptr;  // 0 absolute, 1 relative
    QLineEdit* absoluteDb_ = nullptr;
    QButtonGroup* unit_ = nullptr;  // 0 inches, 1 cm
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
    QButtonGroup* colour_ = nullptr;  // 0 colour, 1 black and white
    QCheckBox* frequencyGrid_ = nullptr;
    QLineEdit* frequencyGridHz_ = nullptr;
    QCheckBox* powerGrid_ = nullptr;
    QLineEdit* powerGridDb_ = nullptr;
};

}  // namespace larkspur::gui
