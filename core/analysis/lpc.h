#pragma once
// Linear prediction of one frame: autocorrelation, reflection coefficients by the Schur
// recursion, predictor coefficients by the step-up recursion.
//
// Threads: pure over the frame and results given; any number at once on different results. Throws:
// std::bad_alloc at most.

#include <array>
#include <span>

namespace larkspur {

inline constexpr int kMaxLpcOrder = 400;

struct LpcResult {
    int order = 0;                                      // the order actually analysed
    std::array<double, kMaxLpcOrder + 1> reflection{};  // k1 .. k_order stored from index 0
    // predictor[0] = 1, predictor[1 .. order] = a1 .. a_order: A(z) = 1 + sum a_j z^-j.
    // Entries above the order are 0.
    std::array<double, kMaxLpcOrder + 1> predictor{};
    double residualEnergy = 0;  // the final prediction error energy
};

// Scratch space of one analysis: three vectors of kMaxLpcOrder + 1 doubles.
struct LpcWorkspace {
    std::array<double, kMaxLpcOrder + 1> autocorrelation{};
    std::array<double, kMaxLpcOrder + 1> e{};
    std::array<double, kMaxLpcOrder + 1> p{};
};

// Analyses the frame y (already windowed and pre-emphasised) with the given order into result.
// An order above kMaxLpcOrder writes "Requested LPC order too large\n" to stderr and uses
// kMaxLpcOrder; an order below 0 is taken as 0. The autocorrelation is not normalised. A
// silent frame (R0 = 0) gives the flat predictor (1, 0, ..., 0), zero reflection coefficients
// and zero energy; should the error energy reach zero or below during the recursion (an
// exactly predictable frame), the remaining reflection coefficients are 0.
void Lpc(std::span<const double> y, int order, LpcResult& result, LpcWorkspace& work);

// The order an analysis runs with: an order above kMaxLpcOrder writes "Requested LPC order too
// large\n" to stderr once and gives kMaxLpcOrder, so that the frames and costs of a whole
// analysis are sized by the capped order and its message is not repeated for every frame.
int CappedLpcOrder(int order);

}  // namespace larkspur
