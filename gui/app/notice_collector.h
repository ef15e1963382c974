#pragma once
// Gathers the notices of one action (opening or saving a file) so that the status bar shows
// all of them at once, not only the last: messages and questions pass straight through.

#include <string>
#include <vector>

#include "document/user_interaction.h"

namespace larkspur::gui {

class NoticeCollector final : public UserInteraction {
  public:
    explicit NoticeCollector(UserInteraction& target) : target_(target) {}
    void Beep() override { target_.Beep(); }
    void Message(const std::string& text) override { target_.Message(text); }
    bool AskYesNo(const std::string& text) override { return target_.AskYesNo(text); }
    void Notice(const std::string& text) override { notices_.push_back(text); }

    // Gives the notices gathered so far to the target as one notice, "first; second; ...".
    void Flush();

  private:
    UserInteraction& target_;
    std::vector<std::string> notices_;
};

}  // namespace larkspur::gui
