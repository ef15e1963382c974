#include "analysis/parallel_range.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "analysis/worker_pool.h"

namespace larkspur {

namespace {

// Below this much work a thread costs more to start than it saves.
constexpr double kMinimumWorkPerThread = 2.0e6;

using BlockRunner = std::function<void(int block)>;

// Runs blocks 1.. on threads started for them, block 0 on the caller.
void RunBlocksOnNewThreads(int blocks, const BlockRunner& runBlock) {
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(blocks - 1));
    std::vector<int> leftOver;  // blocks no thread could be started for run here instead
    for (int block = 1; block < blocks; ++block) {
        try {
            helpers.emplace_back(runBlock, block);
        } catch (const std::system_error&) {
            leftOver.push_back(block);
        }
    }
    runBlock(0);
    for (int block : leftOver) runBlock(block);
    for (std::thread& helper : helpers) helper.join();
}

// What the caller and the pool's tasks share: the next block to take and the blocks done. The
// tasks hold it, as one may start after the caller has returned (finding no block left).
struct PoolRun {
    std::atomic<int> nextBlock{1};
    std::mutex lock;
    std::condition_variable changed;
    int blocksDone = 0;

    void Finished() {
        const std::lock_guard<std::mutex> guard(lock);
        ++blocksDone;
        changed.notify_all();
    }
    void WaitFor(int blocks) {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return blocksDone == blocks; });
    }
};

// Runs block 0 on the caller and the others on whichever thread takes them first: the pool's
// threads, or the caller once it is done with its own. A block is taken by one thread only,
// and the caller returns once every block has run, so runBlock is only called while the caller
// waits. A pool thread that runs analyses of its own with the same pool is never stuck: the
// blocks no other thread has taken are run by itself.
void RunBlocksOnPool(WorkerPool& pool, int blocks, const BlockRunner& runBlock) {
    const auto run = std::make_shared<PoolRun>();
    auto takeBlocks = [run, &runBlock, blocks] {
        for (int block; (block = run->nextBlock.fetch_add(1)) < blocks;) {
            runBlock(block);
            run->Finished();
        }
    };
    const int helpers = std::min(blocks - 1, pool.Capacity());
    for (int i = 0; i < helpers; ++i) {
        try {
            pool.Submit(takeBlocks);
        } catch (const std::bad_alloc&) {
            break;  // the caller runs what no task was given for
        }
    }
    runBlock(0);
    run->Finished();
    takeBlocks();
    run->WaitFor(blocks);
}

}  // namespace

int ChooseThreadCount(int items, double costPerItem, int requested) {
    if (items <= 1) return 1;
    if (requested > 0) return std::min(requested, items);
    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    const double total = static_cast<double>(items) * costPerItem;
    // 1000 items of 10000 units make 1.0e7 units, enough for at most 5 threads.
    const int useful = static_cast<int>(std::max(1.0, total / kMinimumWorkPerThread));
    return std::max(1, std::min({cores, useful, items}));
}

bool ForEachIndex(int count, int threads, const std::function<bool(int worker, int index)>& body,
                  const std::function<void(int done)>& onCallerProgress, WorkerPool* pool) {
    if (count <= 0) return true;
    threads = std::clamp(threads, 1, count);
    std::atomic<bool> abandoned{false};
    std::atomic<int> done{0};
    std::exception_ptr failure;
    std::mutex failureMutex;

    auto runBlock = [&](int worker) {
        const int begin = static_cast<int>(static_cast<long long>(count) * worker / threads);
        const int end = static_cast<int>(static_cast<long long>(count) * (worker + 1) / threads);
        try {
            for (int index = begin; index < end && !abandoned.load(); ++index) {
                if (!body(worker, index)) {
                    abandoned.store(true);
                    break;
                }
                const int finished = done.fetch_add(1) + 1;
                if (worker == 0 && onCallerProgress) onCallerProgress(finished);
            }
        } catch (...) {
            std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure) failure = std::current_exception();
            abandoned.store(true);
        }
    };

    if (pool != nullptr) {
        RunBlocksOnPool(*pool, threads, runBlock);
    } else {
        RunBlocksOnNewThreads(threads, runBlock);
    }
    if (failure) std::rethrow_exception(failure);
    if (!abandoned.load() && onCallerProgress) onCallerProgress(count);
    return !abandoned.load();
}

}  // namespace larkspur
