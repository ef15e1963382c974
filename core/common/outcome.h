#pragma once
// What a command returns when the user's input may make it refuse: it was done, there was
// nothing to do, or it was refused with the message the user was shown (the program shows
// some refusals with an empty message box, so the message may be empty). Tests and `if`
// statements read it as true when the command was done.
//
// Threads: a plain value; an Outcome may be passed between threads and read from several at once.
// Throws: only std::bad_alloc, from copying a refusal's message.

#include <string>
#include <utility>

namespace larkspur {

class [[nodiscard]] Outcome {
  public:
    enum class Kind {
        Done,       // the command did its work
        Unchanged,  // nothing needed doing; nothing changed
        Refused,    // refused; message() holds what the user was told
    };

    static Outcome Done() { return Outcome(Kind::Done, {}); }
    static Outcome Unchanged() { return Outcome(Kind::Unchanged, {}); }
    static Outcome Refused(std::string message) {
        return Outcome(Kind::Refused, std::move(message));
    }

    Kind kind() const { return kind_; }
    bool IsDone() const { return kind_ == Kind::Done; }
    bool IsRefused() const { return kind_ == Kind::Refused; }
    explicit operator bool() const { return IsDone(); }
    // The refusal's message; empty for the other kinds.
    const std::string& message() const { return message_; }

  private:
    Outcome(Kind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

    Kind kind_;
    std::string message_;
};

}  // namespace larkspur
