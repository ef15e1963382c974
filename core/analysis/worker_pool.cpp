#include "analysis/worker_pool.h"

#include <unistd.h>

#include <system_error>

namespace larkspur {

WorkerPool::WorkerPool(int capacity)
    : capacity_(capacity > 0 ? static_cast<std::size_t>(capacity) : 0) {
    owner_ = static_cast<int>(::getpid());
}

void WorkerPool::ForgetThreadsAfterFork() {
    if (static_cast<int>(::getpid()) == owner_) return;
    owner_ = static_cast<int>(::getpid());
    // Joining or destroying a thread of the parent here would wait for it forever or end the
    // program: the handles are kept, unused, until the process ends.
    new std::vector<std::thread>(std::move(threads_));
    threads_.clear();
    idle_ = 0;
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        ForgetThreadsAfterFork();
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

int WorkerPool::Capacity() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(capacity_);
}

int WorkerPool::StartedThreads() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return static_cast<int>(threads_.size());
}

void WorkerPool::Submit(std::function<void()> task) {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        ForgetThreadsAfterFork();
        tasks_.push_back(std::move(task));
        if (tasks_.size() > idle_ && threads_.size() < capacity_) {
            try {
                threads_.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                capacity_ = threads_.size();  // the system gives no more: work with those there are
            }
        }
    }
    wake_.notify_one();
}

void WorkerPool::Work() {
    std::unique_lock<std::mutex> guard(lock_);
    for (;;) {
        ++idle_;
        wake_.wait(guard, [this] { return stopping_ || !tasks_.empty(); });
        --idle_;
        if (tasks_.empty()) return;  // stopping, and every task given has run
        std::function<void()> task = std::move(tasks_.front());
        tasks_.pop_front();
        guard.unlock();
        task();
        guard.lock();
    }
}

}  // namespace larkspur
