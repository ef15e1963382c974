#pragma once
// The noise source's pseudo-random numbers: a linear congruential generator of integers
// 0..32767. It is never seeded, so every new generator gives the same sequence.
//
// Threads: a generator belongs to one engine and is used by one thread at a time. Throws: nothing.

#include <cstdint>

namespace larkspur {

class KlattRandom {
  public:
    static constexpr int kMaximum = 32767;

    // The next number, uniform over 0..32767.
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

  private:
    std::uint32_t state_ = 1;
};

}  // namespace larkspur
