/*
 * Runs a body over an index range on several threads, one contiguous block per worker. The calling
 * thread works block 0 itself, then any block no helper could be started for, and joins the
 * helpers before it returns. The blocks share an atomic stop flag and an atomic count of finished
 * items.
 */
#include "analysis/parallel_range.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace larkspur {

namespace {

// Below this much work a thread costs more to start than it saves.
constexpr double kMinimumWorkPerThread = 2.0e6;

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
                  const std::function<void(int done)>& onCallerProgress) {
    if (count <= 0) return true;
    threads = std::clamp(threads, 1, count);
    std::atomic<bool> abandoned{false};
    std::atomic<int> done{0};
    std::exception_ptr failure;
    std::mutex failureMutex;

    auto runBlock = [&](int worker) {
        // Widened before multiplying, since count * worker can exceed an int. 10 items on 3
        // threads give 0-2, 3-5 and 6-9.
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
            // An exception leaving a helper's thread function would terminate the program, so the
            // first is stored for the caller and later ones are dropped.
            std::lock_guard<std::mutex> lock(failureMutex);
            if (!failure) failure = std::current_exception();
            abandoned.store(true);
        }
    };

    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(threads - 1));
    std::vector<int> leftOver;  // blocks no thread could be started for run here instead
    for (int worker = 1; worker < threads; ++worker) {
        try {
            helpers.emplace_back(runBlock, worker);
        } catch (const std::system_error&) {
            leftOver.push_back(worker);
        }
    }
    runBlock(0);
    for (int worker : leftOver) runBlock(worker);
    // Helpers use this call's locals by reference, so they must end before it returns; only then
    // is failure read without the lock.
    for (std::thread& helper : helpers) helper.join();
    if (failure) std::rethrow_exception(failure);
    if (!abandoned.load() && onCallerProgress) onCallerProgress(count);
    return !abandoned.load();
}

}  // namespace larkspur
