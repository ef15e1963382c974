#pragma once
// The OK and Cancel row at the bottom of the table window's dialogs, with an optional button
// that puts back default values (never the dialog's default button, so Enter still means OK).

class QBoxLayout;
class QDialog;
class QPushButton;

namespace larkspur::gui {

// Adds OK and Cancel (and `reset`, when given, on the reset side) to the end of layout,
// accepting or rejecting dialog.
void AddOkCancelButtons(QDialog* dialog, QBoxLayout* layout, QPushButton* reset = nullptr);

}  // namespace larkspur::gui
