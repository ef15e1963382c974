#pragma once
// The dialogs' controls are found by word names (object names such as "resetToDefaultValues").
// The number each control has in the dialog templates the program's dialogs follow is kept
// beside it as data, in the "controlId" property.

#include <QObject>
#include <QVariant>

namespace larkspur::gui {

inline constexpr const char* kControlIdProperty = "controlId";

inline void NameControl(QObject* control, const QString& name, int controlId) {
    control->setObjectName(name);
    control->setProperty(kControlIdProperty, controlId);
}

}  // namespace larkspur::gui
