/*
 * Creates the table view and connects its graphical entry request to the function that opens the
 * entry window. The callback holds the bare view pointer, so it may run only while the view
 * exists.
 */
#include "gui/app/table_view_factory.h"

#include "gui/editor/larkspur_view.h"
#include "gui/graphical/graphical_input_child.h"

namespace larkspur::gui {

QWidget* CreateTableView(CLarkspurDoc& doc, QWidget* parent) {
    auto* view = new CLarkspurView(doc, parent);
    view->SetGraphicalEntryOpener([view](int mode) { OpenGraphicalEntryFrom(view, mode); });
    return view;
}

}  // namespace larkspur::gui
