#pragma once
// A set of threads that runs the blocks of parallel analyses (spectrogram columns, pitch
// frames), kept by whoever runs analyses one after another (the batch tool's command, the
// Python module), so that no analysis starts threads of its own. Threads are started when
// tasks first need them, up to the pool's capacity, and kept until the pool is destroyed.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace larkspur {

class WorkerPool {
  public:
    // A pool of at most `capacity` threads (none for 0 or less: tasks then wait for a caller
    // that runs the work itself, see ForEachIndex).
    explicit WorkerPool(int capacity);
    // Runs the tasks already given, then stops the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The most threads the pool runs tasks on.
    int Capacity() const;
    // The threads started so far.
    int StartedThreads() const;

    // Hands a task to the next free thread, in the order given, starting a thread when none is
    // free and the capacity allows. Any thread may give tasks at any time; a task must not
    // throw.
    void Submit(std::function<void()> task);

  private:
    void Work();
    // In a process forked from the one that started the threads they do not exist: they are
    // forgotten (never joined) and started again when needed.
    void ForgetThreadsAfterFork();

    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::size_t capacity_ = 0;
    std::size_t idle_ = 0;  // threads waiting for a task
    bool stopping_ = false;
    std::vector<std::thread> threads_;
    int owner_ = 0;  // the process the threads run in
};

}  // namespace larkspur
