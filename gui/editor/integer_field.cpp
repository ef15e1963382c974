/*
 * Parses a line edit's trimmed text as an int; on failure it warns, refocuses the field with its
 * text selected, and returns nullopt.
 */
#include "gui/editor/integer_field.h"

#include <QMessageBox>

#include "gui/base/ui_text.h"

namespace larkspur::gui {

std::optional<int> ReadIntegerField(QLineEdit* field) {
    bool ok = false;
    const int value = field->text().trimmed().toInt(&ok);
    if (ok) return value;
    QMessageBox::warning(field->window(), field->window()->windowTitle(),
                         UiText(kEnterIntegerMessage));
    field->setFocus();
    field->selectAll();
    return std::nullopt;
}

}  // namespace larkspur::gui
