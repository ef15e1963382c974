#include "app/table_view_factory.h"

#include "editor/larkspur_view.h"

namespace larkspur::gui {

QWidget* CreateTableView(CLarkspurDoc& doc, QWidget* parent) {
    return new CLarkspurView(doc, parent);
}

}  // namespace larkspur::gui
