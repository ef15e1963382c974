#pragma once
// The Python module's handle on one open document, and the conversions every binding shares:
// core failures as larkspur.Error, parameter symbols and columns checked against the table.

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "common/outcome.h"
#include "frontend/batch_document.h"
#include "table_turn.h"

namespace larkspur::python {

// A failure the caller made or the core reported; raised in Python as larkspur.Error with
// this message.
class ModuleError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One document with its table built, as larkspur-cli opens it, and the lock its calls take
// turns on.
struct DocumentHandle {
    DocumentHandle() = default;
    explicit DocumentHandle(frontend::BatchDocument opened) : batch(std::move(opened)) {}

    frontend::BatchDocument batch;
    TurnLock turns;
    CLarkspurDoc& doc() { return *batch.doc; }
    const CLarkspurDoc& doc() const { return *batch.doc; }
};

// The row of a parameter symbol; ModuleError for an unknown one.
int RowOf(const std::string& symbol);

// ModuleError unless column is inside the document's table.
void CheckColumn(const CLarkspurDoc& doc, long long column);

// A refused command raises ModuleError with the message the user would have been shown.
inline void RaiseRefusal(const Outcome& outcome) {
    if (outcome.IsRefused()) throw ModuleError(outcome.message());
}

// Runs a core call, turning the shared front-end code's and the core's exceptions into ModuleError
// with their message.
template <typename Call>
auto Guarded(Call&& call) -> decltype(call()) {
    try {
        return call();
    } catch (const ModuleError&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        throw ModuleError(e.what());
    }
}

}  // namespace larkspur::python
