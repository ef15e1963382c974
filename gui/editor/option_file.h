/*
 * Holds its own copy of the file options, which the constructor shows in the widgets, accept()
 * updates after its checks and Values() hands to the caller.
 */
#pragma once
// "File Option": the table's length and interval and the two automatic editing behaviours.

#include <QDialog>

#include "editing/file_options.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;

namespace larkspur::gui {

class COptionFile : public QDialog {
    Q_OBJECT

  public:
    explicit COptionFile(const FileOptionsValues& values, QWidget* parent = nullptr);

    // Still the constructor's values after Cancel, since accept() alone changes them.
    const FileOptionsValues& Values() const { return values_; }

    QLineEdit* LengthField() const { return length_; }
    QLineEdit* IntervalField() const { return interval_; }
    QButtonGroup* InterpolationGroup() const { return interpolation_; }
    QButtonGroup* AnchorGroup() const { return anchor_; }
    QCheckBox* ExactPitchBox() const { return exactPitch_; }

  public slots:
    void accept() override;

  private:
    FileOptionsValues values_;
    // Kept hidden, but accept() takes the sample rate from it.
    QComboBox* sampleRate_;
    QLineEdit* length_;
    QLineEdit* interval_;
    QButtonGroup* interpolation_;
    QButtonGroup* anchor_;
    QCheckBox* exactPitch_;
};

}  // namespace larkspur::gui
