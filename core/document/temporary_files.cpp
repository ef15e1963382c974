#include "document/temporary_files.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>

namespace larkspur {

namespace {

constexpr int kSlots = 64;
constexpr std::size_t kMaxPath = PATH_MAX;
constexpr std::size_t kTemplateSuffix = 7;  // ".XXXXXX"

enum SlotState : int { kFree = 0, kFilling = 1, kListed = 2 };

// The list the signal handler reads. A slot's path is only read while its state is kListed;
// a writer fills the path in state kFilling and publishes it with a release store.
struct Slot {
    std::atomic<int> state{kFree};
    char path[kMaxPath] = {};
};

std::array<Slot, kSlots>& Slots() {
    static std::array<Slot, kSlots> slots;
    return slots;
}

const int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveTemporariesAndEnd(int signalNumber) {
    // Only async-signal-safe calls here: atomic loads, unlink, signal, raise.
    for (Slot& slot : Slots()) {
        if (slot.state.load(std::memory_order_acquire) == kListed) ::unlink(slot.path);
    }
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

void InstallTemporaryFileCleanup() {
    static std::once_flag once;
    std::call_once(once, [] {
        Slots();  // made before any signal can read it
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

TemporaryFileListing::TemporaryFileListing(const std::string& path) : slot_(-1) {
    if (path.size() >= kMaxPath) return;
    std::array<Slot, kSlots>& slots = Slots();
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kFilling,
                                                    std::memory_order_acquire)) {
            continue;
        }
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].state.store(kListed, std::memory_order_release);
        slot_ = i;
        return;
    }
}

TemporaryFileListing::~TemporaryFileListing() {
    if (slot_ >= 0)
        Slots()[static_cast<std::size_t>(slot_)].state.store(kFree, std::memory_order_release);
}

}  // namespace larkspur
