#pragma once
// The program's fixed texts outside the widget classes (message boxes, dialog titles, file
// filters) are written in English, marked with QT_TRANSLATE_NOOP in the context below, and
// handed to the user through UiText, so that a translation can replace them. Widget classes
// use their own tr().

#include <QCoreApplication>
#include <QString>

namespace larkspur::gui {

inline constexpr const char* kUiTextContext = "Larkspur";

inline QString UiText(const char* text) {
    if (text == nullptr || *text == '\0') return {};
    return QCoreApplication::translate(kUiTextContext, text);
}

}  // namespace larkspur::gui
