/*
 * Builds the labelled fields, check boxes and radio pairs of the option dialogs and turns typed
 * text back into numbers. The builders return plain pointers to widgets that their Qt parents own,
 * so no caller deletes them. The setters format with QString::number and the readers trim the text
 * before parsing it. A reader that finds no number returns nullopt or false, so that an accept()
 * can return without closing its dialog.
 */
#include "gui/editor/option_fields.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>

#include "gui/base/ui_text.h"
#include "gui/editor/integer_field.h"

namespace larkspur::gui {

namespace {

// The parent comes from the form, so the form has to be installed on a widget, directly or through
// an outer layout, before rows are added; otherwise parentWidget() is null here.
QLineEdit* AddRow(QFormLayout* form, const QString& label, const char* name, const QString& text) {
    QWidget* parent = form->parentWidget();
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(QString::fromLatin1(name));
    form->addRow(new QLabel(label, parent), field);
    return field;
}

}  // namespace

QLineEdit* AddIntegerRow(QFormLayout* form, const QString& label, const char* name, int value) {
    return AddRow(form, label, name, QString::number(value));
}

// Twelve significant digits keep ordinary entries in plain notation: 1234567 shows as "1234567",
// where six digits would give "1.23457e+06".
QLineEdit* AddDoubleRow(QFormLayout* form, const QString& label, const char* name, double value) {
    return AddRow(form, label, name, QString::number(value, 'g', 12));
}

QCheckBox* MakeCheck(QWidget* parent, const QString& text, const char* name, bool checked) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

// Places neither button: the caller fetches them with button(0) and button(1) and adds them to its
// layout. Any `checked` other than 0 selects the second.
QButtonGroup* MakeRadioPair(QWidget* parent, const QString& first, const char* firstName,
                            const QString& second, const char* secondName, int checked) {
    auto* group = new QButtonGroup(parent);
    auto* a = new QRadioButton(first, parent);
    a->setObjectName(QString::fromLatin1(firstName));
    auto* b = new QRadioButton(second, parent);
    b->setObjectName(QString::fromLatin1(secondName));
    group->addButton(a, 0);
    group->addButton(b, 1);
    (checked == 0 ? a : b)->setChecked(true);
    return group;
}

QLineEdit* AddFieldBeside(QBoxLayout* layout, QWidget* beside, const char* name) {
    auto* field = new QLineEdit(beside->parentWidget());
    field->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout;
    row->addWidget(beside);
    row->addWidget(field);
    layout->addLayout(row);
    return field;
}

PrintSizeFields AddPrintSizeBox(QWidget* parent, QBoxLayout* layout, const QString& inches,
                                const QString& width, const QString& height) {
    auto* box = new QGroupBox(parent);
    auto* boxLayout = new QHBoxLayout(box);
    PrintSizeFields fields{};
    fields.unit = MakeRadioPair(box, inches, "inches", QObject::tr("cm"), "cm", 0);
    boxLayout->addWidget(fields.unit->button(0));
    boxLayout->addWidget(fields.unit->button(1));
    auto* sizeForm = new QFormLayout;
    // The form joins the box layout before it gets its rows, because AddRow takes their parent
    // from it.
    boxLayout->addLayout(sizeForm);
    fields.width = AddDoubleRow(sizeForm, width, "printWidth", 0);
    fields.height = AddDoubleRow(sizeForm, height, "printHeight", 0);
    layout->addWidget(box);
    return fields;
}

void SetFieldInteger(QLineEdit* field, int value) {
    field->setText(QString::number(value));
}

void SetFieldDouble(QLineEdit* field, double value) {
    field->setText(QString::number(value, 'g', 12));
}

std::optional<double> ReadDoubleField(QLineEdit* field) {
    bool ok = false;
    const double value = field->text().trimmed().toDouble(&ok);
    if (ok) return value;
    QMessageBox::warning(field->window(), field->window()->windowTitle(),
                         UiText(kEnterNumberMessage));
    field->setFocus();
    field->selectAll();
    return std::nullopt;
}

bool ReadIntegerFields(std::initializer_list<std::pair<QLineEdit*, int*>> fields) {
    for (const auto& [field, target] : fields) {
        const std::optional<int> value = ReadIntegerField(field);
        // Targets before this field have been written by now, so a caller that must not keep a
        // partial read passes members of a scratch copy.
        if (!value) return false;
        *target = *value;
    }
    return true;
}

bool ReadDoubleFields(std::initializer_list<std::pair<QLineEdit*, double*>> fields) {
    for (const auto& [field, target] : fields) {
        const std::optional<double> value = ReadDoubleField(field);
        if (!value) return false;
        *target = *value;
    }
    return true;
}

std::optional<int> PeekInteger(const QLineEdit* field) {
    bool ok = false;
    // "250" gives 250; "12.5" and an empty text give nullopt.
    const int value = field->text().trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
    return value;
}

void RefuseField(QWidget* dialog, QLineEdit* field, const std::string& message) {
    QMessageBox::warning(dialog, dialog->windowTitle(), QString::fromStdString(message));
    // Set after the modal warning has closed, since the box holds the focus while it is open.
    field->setFocus();
    field->selectAll();
}

void WarnWithBeep(QWidget* parent, const char* message) {
    QApplication::beep();
    QMessageBox box(QMessageBox::Warning, parent->window()->windowTitle(), UiText(message),
                    QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace larkspur::gui
