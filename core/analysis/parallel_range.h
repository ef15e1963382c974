#pragma once
// Splits a run of independent work items (spectrogram columns, pitch frames) over threads.
// Each thread takes one contiguous block of items, so per-thread scratch state (one analysis
// object per thread) never meets another thread's, and each item's result depends only on its
// index: the output is the same whatever the thread count.
//
// Threads: ForEachIndex may be called from any thread and runs body on that thread and on threads
// it starts; body must keep per-worker state apart by its worker number. Throws: std::system_error
// when a thread cannot be started, std::bad_alloc, and what body throws.

#include <cstddef>
#include <functional>

namespace larkspur {

class WorkerPool;

// The number of threads to use for `items` items costing about `costPerItem` units each
// (1 unit ~ one multiply-add). requested > 0 is taken as given (at most one per item);
// requested = 0 means every core, but a single thread when the work is too small to gain.
int ChooseThreadCount(int items, double costPerItem, int requested);

// Calls body(worker, index) for every index in [0, count), worker in [0, threads). body
// returns false to abandon: no new items are started and ForEachIndex returns false.
// onCallerProgress(done) is called on the calling thread only (it may show a progress window)
// with a growing count of finished items. An exception thrown by body is rethrown here after
// every thread has stopped. With a pool, the blocks other than the caller's run on its threads
// (or on the caller when they are busy); without one, a thread is started for each block.
bool ForEachIndex(int count, int threads, const std::function<bool(int worker, int index)>& body,
                  const std::function<void(int done)>& onCallerProgress = {},
                  WorkerPool* pool = nullptr);

}  // namespace larkspur
