#pragma once
// Integer fields of the dialogs: a text that is not a whole number is refused with the
// standard message and the dialog stays open.

#include <QLineEdit>
#include <QtGlobal>
#include <optional>

namespace larkspur::gui {

inline constexpr const char* kEnterIntegerMessage =
    QT_TRANSLATE_NOOP("Larkspur", "Please enter an integer.");

// The field's integer, or nullopt after telling the user and putting the focus back on it.
std::optional<int> ReadIntegerField(QLineEdit* field);

}  // namespace larkspur::gui
