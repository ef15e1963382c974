/*
 * Puts messages and questions before the user as modal boxes, and notices in a status bar. Each
 * box runs its own event loop, so the caller waits until it is answered. parent_ turns null once
 * its widget is destroyed, and later boxes then open without a parent.
 */
#include "gui/app/message_box_interaction.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QStatusBar>

#include "gui/app/app_strings.h"
#include "gui/base/ui_text.h"

namespace larkspur::gui {

void MessageBoxInteraction::Beep() {
    QApplication::beep();
}

void MessageBoxInteraction::Message(const std::string& text) {
    ShowMessage(parent_, QString::fromStdString(text));
}

bool MessageBoxInteraction::AskYesNo(const std::string& text) {
    QMessageBox box(QMessageBox::Question, UiText(kAppName), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    // Every result but Yes counts as no, closing the box included.
    return box.exec() == QMessageBox::Yes;
}

void MessageBoxInteraction::Notice(const std::string& text) {
    auto* window = qobject_cast<QMainWindow*>(parent_ ? parent_->window() : nullptr);
    // Also null when the top-level window is not a QMainWindow; the notice is then dropped
    // silently.
    if (window == nullptr) return;
    window->statusBar()->showMessage(QString::fromStdString(text), kNoticeMilliseconds);
}

void ShowMessage(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, UiText(kAppName), text, QMessageBox::Ok, parent);
    box.exec();
}

SaveAnswer AskToSave(QWidget* parent, const QString& documentTitle) {
    QMessageBox box(QMessageBox::Warning, UiText(kAppName),
                    UiText(QT_TRANSLATE_NOOP("Larkspur", "Save changes to %1?")).arg(documentTitle),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return SaveAnswer::Yes;
        case QMessageBox::No:
            return SaveAnswer::No;
        // Escape and closing the box land here too, so dismissing the question is not taken as No.
        default:
            return SaveAnswer::Cancel;
    }
}

}  // namespace larkspur::gui
