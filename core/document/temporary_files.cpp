#include "document/temporary_files.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <new>

namespace larkspur {

namespace {

constexpr int kSlotsPerBlock = 64;
constexpr std::size_t kMaxPath = PATH_MAX;
constexpr std::size_t kTemplateSuffix = 7;  // ".XXXXXX"

enum SlotState : int { kFree = 0, kFilling = 1, kListed = 2 };

}  // namespace

// One entry of the list the signal handler reads. Its path is only read while its state is
// kListed; a writer fills the path in state kFilling and publishes it with a release store.
struct TemporaryFileSlot {
    std::atomic<int> state{kFree};
    char path[kMaxPath] = {};
};

namespace {

using Slot = TemporaryFileSlot;

// The slots come in blocks chained one after the other: when every slot is taken (a run
// staging many files at once) another block is added at the end. Blocks are never freed, so
// the handler can walk the chain at any moment.
struct SlotBlock {
    std::array<Slot, kSlotsPerBlock> slots;
    std::atomic<SlotBlock*> next{nullptr};
};

SlotBlock& FirstBlock() {
    static SlotBlock first;
    return first;
}

const int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Set once the cleanup has begun; the number of uninterrupted steps under way. Both are
// lock-free atomics, which a signal handler may use.
std::atomic<bool> cleanupBegun{false};
std::atomic<int> stepsUnderWay{0};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

void PauseBriefly() {
    const timespec pause{0, 1000000};  // 1 ms
    ::nanosleep(&pause, nullptr);
}

extern "C" void RemoveTemporariesAndEnd(int signalNumber) {
    // Only async-signal-safe calls here: atomic operations, nanosleep, unlink, signal, raise.
    cleanupBegun.store(true);
    while (stepsUnderWay.load() > 0) PauseBriefly();
    for (SlotBlock* block = &FirstBlock(); block != nullptr;
         block = block->next.load(std::memory_order_acquire)) {
        for (Slot& slot : block->slots) {
            if (slot.state.load(std::memory_order_acquire) == kListed) ::unlink(slot.path);
        }
    }
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

// Takes a free slot for path, adding a block when all are taken; null when no memory is left
// for another block.
Slot* TakeSlot(const std::string& path) {
    for (SlotBlock* block = &FirstBlock();;) {
        for (Slot& slot : block->slots) {
            int expected = kFree;
            if (!slot.state.compare_exchange_strong(expected, kFilling,
                                                    std::memory_order_acquire)) {
                continue;
            }
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.state.store(kListed, std::memory_order_release);
            return &slot;
        }
        SlotBlock* next = block->next.load(std::memory_order_acquire);
        if (next == nullptr) {
            auto* added = new (std::nothrow) SlotBlock;
            if (added == nullptr) return nullptr;
            if (block->next.compare_exchange_strong(next, added, std::memory_order_acq_rel)) {
                next = added;
            } else {
                delete added;  // another thread added one first: use that
            }
        }
        block = next;
    }
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

void InstallTemporaryFileCleanup() {
    static std::once_flag once;
    std::call_once(once, [] {
        FirstBlock();  // made before any signal can read it
        for (int signalNumber : kCleanedSignals) {
            struct sigaction previous {};
            if (::sigaction(signalNumber, nullptr, &previous) != 0) continue;
            if (previous.sa_handler != SIG_DFL) continue;  // ignored, or the program's own
            struct sigaction action {};
            action.sa_handler = RemoveTemporariesAndEnd;
            sigemptyset(&action.sa_mask);
            for (int other : kCleanedSignals) sigaddset(&action.sa_mask, other);
            ::sigaction(signalNumber, &action, nullptr);
        }
    });
}

std::string TemporaryNamePattern(const std::string& fileName, long nameLimit) {
    const std::size_t limit = nameLimit > 0 ? static_cast<std::size_t>(nameLimit) : NAME_MAX;
    const std::size_t room = limit > 1 + kTemplateSuffix ? limit - 1 - kTemplateSuffix : 1;
    std::size_t keep = std::min(fileName.size(), room);
    while (keep > 0 && keep < fileName.size() && IsContinuationByte(fileName[keep])) --keep;
    return "." + fileName.substr(0, keep) + ".XXXXXX";
}

UninterruptedStep::UninterruptedStep() {
    sigset_t cleaned;
    sigemptyset(&cleaned);
    for (int signalNumber : kCleanedSignals) sigaddset(&cleaned, signalNumber);
    ::pthread_sigmask(SIG_BLOCK, &cleaned, &previousMask_);
    stepsUnderWay.fetch_add(1);
    if (!cleanupBegun.load()) return;
    // The process is being ended by a signal on another thread: let the cleanup go on and
    // wait here for the end, making nothing more.
    stepsUnderWay.fetch_sub(1);
    for (;;) ::pause();
}

UninterruptedStep::~UninterruptedStep() {
    stepsUnderWay.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

TemporaryFileListing::TemporaryFileListing(const std::string& path) : slot_(nullptr) {
    if (path.size() < kMaxPath) slot_ = TakeSlot(path);
}

TemporaryFileListing::~TemporaryFileListing() {
    if (slot_ != nullptr) slot_->state.store(kFree, std::memory_order_release);
}

}  // namespace larkspur
