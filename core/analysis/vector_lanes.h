#pragma once
// Four doubles handled as one value, for the kernels that run over long arrays. The
// element-wise multiplies, adds and divides round exactly as the scalar ones do, so a kernel
// written with lanes gives the bits of its scalar form.
//
// Threads: plain values; any thread. Throws: nothing.

#include <cstddef>
#include <cstring>

namespace larkspur {

// A kernel marked with this is compiled twice, for processors with 256-bit vectors and for
// the rest, and the version is picked when the program loads. Only the vector width differs:
// fused multiply-adds stay off, so both versions give the same bits.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define LARKSPUR_WIDE_VECTORS __attribute__((noinline, target_clones("avx2", "default")))
#else
#define LARKSPUR_WIDE_VECTORS
#endif

typedef double Lanes __attribute__((vector_size(32)));
inline constexpr std::size_t kLanes = 4;

// Lanes are passed by reference: passing 256-bit values by value depends on the target.
[[gnu::always_inline]] inline void Load(Lanes& v, const double* p) {
    std::memcpy(&v, p, sizeof v);
}
[[gnu::always_inline]] inline void Store(double* p, const Lanes& v) {
    std::memcpy(p, &v, sizeof v);
}
[[gnu::always_inline]] inline void Broadcast(Lanes& v, double x) {
    for (std::size_t k = 0; k < kLanes; ++k) v[k] = x;
}

}  // namespace larkspur
