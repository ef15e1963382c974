#pragma once
// "Make Continuum...": the current document is endpoint A; the dialog asks for endpoint B, the
// number of steps, the parameters to vary with a scale each, the output folder, the name
// prefix and whether WAVE files are written. OK checks all of it with the core's checks (each
// refusal in a message box, the dialog staying open) and asks before files are replaced.

#include <QDialog>
#include <memory>
#include <vector>

#include "editing/continuum_files.h"
#include "gui/editor/continuum_choices.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

class CContinuumDialog : public QDialog {
    Q_OBJECT

  public:
    // The fields start from the choices of the last confirmed run (B read again at once).
    CContinuumDialog(const larkspur::CLarkspurDoc& a, const ContinuumChoices& start,
                     QWidget* parent = nullptr);
    ~CContinuumDialog() override;

    // After OK: what to write, and endpoint B as read.
    const larkspur::ContinuumPlan& Plan() const { return plan_; }
    const larkspur::CLarkspurDoc& EndpointB() const { return *b_; }
    // B's values outside their limits, noted when it was read and not yet told.
    std::vector<larkspur::ClampRecord> TakeEndpointBClamps();

    // Table B, the folder and the prefix as the fields hold them.
    ContinuumChoices Choices() const;

    void accept() override;

  private:
    struct ParameterRow {
        int row = 0;
        QCheckBox* vary = nullptr;
        QComboBox* scale = nullptr;
    };

    QWidget* MakeEndpointRow();
    QWidget* MakeOutputRows(const ContinuumChoices& start);
    QWidget* MakeParameterArea();
    // Reads B from its field; on success the parameter list is made again with the parameters
    // that differ ticked. Returns the core's reason when B cannot be read.
    QString ReadEndpointB();
    void FillParameterRows();
    void SetEveryFrequencyScale(int index);
    void BrowseForB();
    void BrowseForFolder();
    // The plan as the fields give it; false (after a message box) when the step count is not a
    // whole number.
    bool ReadPlan();
    // A message box with the dialog's title.
    void Refuse(const QString& message);
    bool ConfirmReplacing(int existing);

    const larkspur::CLarkspurDoc& a_;
    std::unique_ptr<larkspur::CLarkspurDoc> b_;
    QString readPath_;  // the path b_ was read from
    larkspur::ContinuumPlan plan_;

    QLineEdit* bPath_ = nullptr;
    QLineEdit* steps_ = nullptr;
    QComboBox* everyScale_ = nullptr;
    QGridLayout* parameterGrid_ = nullptr;
    QWidget* parameterList_ = nullptr;
    std::vector<ParameterRow> rows_;
    QLineEdit* folder_ = nullptr;
    QLineEdit* prefix_ = nullptr;
    QCheckBox* wave_ = nullptr;
};

}  // namespace larkspur::gui
