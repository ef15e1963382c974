#pragma once
// The core's one exception type. Every failure the core raises for the user to hear of derives
// from LarkspurError, and its what() is the text for the user, so a caller that only wants to
// report a failure catches this one type. Each header says what its functions throw; beyond
// LarkspurError the core lets through only std::bad_alloc and, for a caller's mistake where a
// header says so, std::invalid_argument or std::length_error. Refusals that the user's input
// makes expected (an interval of 0, a table too long to hold, a file that is not a parameter
// file) are not exceptions: those functions return an Outcome (outcome.h).
//
// Threads: the error types are plain values; copies may be thrown and read on any thread. Throws:
// constructing one may throw std::bad_alloc (the message is copied).

#include <stdexcept>
#include <string>

namespace larkspur {

class LarkspurError : public std::runtime_error {
  public:
    explicit LarkspurError(const std::string& userMessage) : std::runtime_error(userMessage) {}

    // The text for the user; the same as what().
    std::string UserMessage() const { return what(); }
};

}  // namespace larkspur
