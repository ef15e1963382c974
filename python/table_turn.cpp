#include "table_turn.h"

#include <pybind11/pybind11.h>

namespace larkspur::python {

TableTurn::TableTurn(const TurnLock& lock) : lock_(lock) {
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(lock_.mutex_);
    if (lock_.depth_ > 0 && lock_.holder_ == self) {
        ++lock_.depth_;
        return;
    }
    const std::uint64_t ticket = lock_.nextTicket_++;
    if (ticket != lock_.serving_) {
        // Wait without the interpreter lock, and let the mutex go before taking it back: the
        // thread ending its turn needs the mutex and may hold the interpreter lock meanwhile.
        guard.unlock();
        const pybind11::gil_scoped_release release;
        guard.lock();
        lock_.served_.wait(guard, [&] { return lock_.serving_ == ticket; });
        lock_.holder_ = self;
        lock_.depth_ = 1;
        guard.unlock();
        return;
    }
    lock_.holder_ = self;
    lock_.depth_ = 1;
}

TableTurn::~TableTurn() {
    const std::lock_guard<std::mutex> guard(lock_.mutex_);
    if (--lock_.depth_ > 0) return;
    lock_.holder_ = std::thread::id();
    ++lock_.serving_;
    lock_.served_.notify_all();
}

}  // namespace larkspur::python
