#pragma once
// What commands need from the user: a beep, a message, a yes/no question, and notices that
// need no answer. The desktop application answers with message boxes and shows notices in its
// status bar; the batch tool writes lines on stderr.
//
// Threads: commands call a document's interaction on the thread that runs the command, one call at
// a time; an implementation that shows windows must be called on the desktop program's main thread,
// which is where it runs commands. Throws: what the implementation throws; SilentInteraction throws
// std::bad_alloc at most (it keeps what it was told).

#include <string>
#include <vector>

namespace larkspur {

class UserInteraction {
  public:
    virtual ~UserInteraction() = default;
    virtual void Beep() = 0;
    virtual void Message(const std::string& text) = 0;
    // True for Yes.
    virtual bool AskYesNo(const std::string& text) = 0;
    // A remark about what was done (no message box, nothing to answer); dropped by default.
    virtual void Notice(const std::string& text) { static_cast<void>(text); }
};

// Answers nothing and shows nothing; questions get the given answer. Messages are kept so
// tests and callers can read what would have been shown.
class SilentInteraction final : public UserInteraction {
  public:
    explicit SilentInteraction(bool answer = true) : answer_(answer) {}
    void Beep() override { ++beeps; }
    void Message(const std::string& text) override { messages.push_back(text); }
    bool AskYesNo(const std::string& text) override {
        questions.push_back(text);
        return answer_;
    }
    void Notice(const std::string& text) override { notices.push_back(text); }

    int beeps = 0;
    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::vector<std::string> notices;

  private:
    bool answer_;
};

}  // namespace larkspur
