#pragma once
// Calls on one Table take turns. The module lets other Python threads run during long calls,
// so two threads could otherwise be inside one document at once (a synthesis while another
// regrids it): each table has a lock of its own, held for the whole of every call on it,
// while calls on different tables still run side by side.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

namespace larkspur::python {

// A table's lock, handed out in the order the calls asked for it, so that a thread that
// repeats a call cannot keep another waiting for long. The thread holding it may take it
// again (Python code run during a call, such as a finalizer, may use the same table). A copied
// or moved handle gets a lock of its own: handles are only moved before Python sees them.
class TurnLock {
  public:
    TurnLock() = default;
    TurnLock(const TurnLock&) {}
    TurnLock& operator=(const TurnLock&) { return *this; }

  private:
    friend class TableTurn;
    mutable std::mutex mutex_;  // guards the fields below; never held while waiting
    mutable std::condition_variable served_;
    mutable std::uint64_t nextTicket_ = 0;
    mutable std::uint64_t serving_ = 0;
    mutable std::thread::id holder_;
    mutable int depth_ = 0;
};

// Holds a table's lock for as long as it lives. Made and ended with the interpreter lock
// held; when the table is busy, it waits with the interpreter lock released, so that the
// thread holding the table can take the interpreter lock back and finish its call.
class TableTurn {
  public:
    explicit TableTurn(const TurnLock& lock);
    ~TableTurn();
    TableTurn(const TableTurn&) = delete;
    TableTurn& operator=(const TableTurn&) = delete;

  private:
    const TurnLock& lock_;
};

// The binding of call that takes the turn of its table (the first argument) before running.
// Arguments are converted from Python before the turn is taken, so no Python code of the
// caller runs while the table is held.
template <typename Handle, typename Result, typename... Args>
auto InTurn(Result (*call)(Handle&, Args...)) {
    return [call](Handle& handle, Args... args) -> Result {
        const TableTurn turn(handle.turns);
        return call(handle, std::forward<Args>(args)...);
    };
}

}  // namespace larkspur::python
