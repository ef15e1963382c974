#pragma once
// Makes the table view a table frame shows for a document.

class QWidget;

namespace larkspur {
class CLarkspurDoc;
}

namespace larkspur::gui {

QWidget* CreateTableView(CLarkspurDoc& doc, QWidget* parent);

}  // namespace larkspur::gui
