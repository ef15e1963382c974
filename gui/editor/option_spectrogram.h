#pragma once
// "Spectrogram Option": window length, frequency and dynamic range, pre-emphasis, formants,
// grids and print size of the spectrogram window. The formant-tracking order is made even and
// at most 400 when its field is left; the other fields take what is typed.

#include <QDialog>

#include "editing/analysis_options.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace larkspur::gui {

class COptionSpectrogram : public QDialog {
    Q_OBJECT

  public:
    explicit COptionSpectrogram(const SpectrogramOptionsValues& values, QWidget* parent = nullptr);

    const SpectrogramOptionsValues& Values() const { return values_; }

  public slots:
    void accept() override;

  private:
    void BuildFields();
    void ShowValues();
    void OnFormantOrderLeft();
    void OnDefaults();
    bool ReadValues();
    QLineEdit* FieldOf(SpectrogramField field) const;

    SpectrogramOptionsValues values_;
    QComboBox* window_ = nullptr;
    QLineEdit* frequencyRange_ = nullptr;
    QLineEdit* dynamicRange_ = nullptr;
    QLineEdit* preEmphasis_ = nullptr;
    QCheckBox* showFormants_ = nullptr;
    QLineEdit* formantOrder_ = nullptr;
    QCheckBox* frequencyGrid_ = nullptr;
    QLineEdit* frequencyGridHz_ = nullptr;
    QCheckBox* timeGrid_ = nullptr;
    QLineEdit* timeGridMs_ = nullptr;
    QButtonGroup* unit_ = nullptr;  // 0 inches, 1 cm
    QLineEdit* width_ = nullptr;
    QLineEdit* height_ = nullptr;
};

}  // namespace larkspur::gui
