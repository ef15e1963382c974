#pragma once
// Messages and questions of the core shown as modal message boxes.

#include <QPointer>
#include <QWidget>

#include "document/user_interaction.h"

namespace larkspur::gui {

class MessageBoxInteraction final : public UserInteraction {
  public:
    explicit MessageBoxInteraction(QWidget* parent = nullptr) : parent_(parent) {}
    void Beep() override;
    void Message(const std::string& text) override;
    bool AskYesNo(const std::string& text) override;
    // Shown in the status bar of the parent's main window for kNoticeMilliseconds.
    void Notice(const std::string& text) override;

    static constexpr int kNoticeMilliseconds = 30000;

  private:
    QPointer<QWidget> parent_;
};

// The application's message box: title "Larkspur", an OK button and the warning icon.
void ShowMessage(QWidget* parent, const QString& text);

// The framework's save prompt for a modified document: Yes, No or Cancel.
enum class SaveAnswer { Yes, No, Cancel };
SaveAnswer AskToSave(QWidget* parent, const QString& documentTitle);

}  // namespace larkspur::gui
