#pragma once
// Pieces the analysis option dialogs share: labelled number fields, check boxes and radio pairs
// with the object names the tests and the dialogs look them up by, and reading a field back.

#include <QString>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QFormLayout;
class QLineEdit;
class QWidget;

namespace larkspur::gui {

inline constexpr const char* kEnterNumberMessage = "Please enter a number.";

// A line edit showing the integer, added to the form with its label.
QLineEdit* AddIntegerRow(QFormLayout* form, const QString& label, const char* name, int value);
// A line edit showing the double ("%g"), added to the form with its label.
QLineEdit* AddDoubleRow(QFormLayout* form, const QString& label, const char* name, double value);
QCheckBox* MakeCheck(QWidget* parent, const QString& text, const char* name, bool checked);
// Two radio buttons in a button group: ids 0 (first) and 1 (second); `checked` is the id to check.
QButtonGroup* MakeRadioPair(QWidget* parent, const QString& first, const char* firstName,
                            const QString& second, const char* secondName, int checked);

// A line edit named `name`, in one row with `beside` (a check box or radio button), added to
// the layout.
QLineEdit* AddFieldBeside(QBoxLayout* layout, QWidget* beside, const char* name);

// The print size group, added to the layout: the inches / cm pair (ids 0 and 1) beside the
// width and height fields.
struct PrintSizeFields {
    QButtonGroup* unit;
    QLineEdit* width;
    QLineEdit* height;
};
PrintSizeFields AddPrintSizeBox(QWidget* parent, QBoxLayout* layout, const QString& inches,
                                const QString& width, const QString& height);

void SetFieldInteger(QLineEdit* field, int value);
void SetFieldDouble(QLineEdit* field, double value);
// The field's number, or nullopt after "Please enter a number." with the focus put back on it.
std::optional<double> ReadDoubleField(QLineEdit* field);
// Reads every field into its target, in order. At the first field that holds no number its
// message is shown, the focus put on it and false returned; the later targets keep their values.
bool ReadIntegerFields(std::initializer_list<std::pair<QLineEdit*, int*>> fields);
bool ReadDoubleFields(std::initializer_list<std::pair<QLineEdit*, double*>> fields);
// The field's integer when its text is one, without any message (for the checks while typing).
std::optional<int> PeekInteger(const QLineEdit* field);

// A value OK refuses: the message in a warning with the dialog's title, then the focus on the
// field with its text selected.
void RefuseField(QWidget* dialog, QLineEdit* field, const std::string& message);

// Beeps and shows one of the dialogs' messages with an OK button.
void WarnWithBeep(QWidget* parent, const char* message);

}  // namespace larkspur::gui
