#pragma once
// Formant candidates of one frame: the prediction polynomial is split into quadratic factors
// by repeated deflation, and the frequency and bandwidth of each factor are computed.
//
// Threads: pure over the coefficients given and the result and workspace written; a workspace
// serves one search at a time, and different workspaces may search at once. Throws: nothing; a
// search that fails returns false.

#include <array>
#include <span>

#include "analysis/lpc.h"

namespace larkspur {

inline constexpr int kMaxFormantFactors = 200;
inline constexpr double kFormantBandwidthLimit = 600.0;  // Hz, the limit of the LPC spectrum

struct FormantResult {
    int factorCount = 0;  // number of quadratic factors found
    // Factor f (0-based, f < factorCount) is z^2 - p[f] z - q[f], with one of its roots.
    std::array<double, kMaxFormantFactors> p{};
    std::array<double, kMaxFormantFactors> q{};
    std::array<double, kMaxFormantFactors> rootReal{};
    std::array<double, kMaxFormantFactors> rootImag{};
    int candidateCount = 0;
    // The candidates in Hz sorted by ascending frequency; entries from candidateCount on are 0.
    std::array<double, kMaxFormantFactors> candidateFrequency{};
    std::array<double, kMaxFormantFactors> candidateBandwidth{};
};

// Frequency, bandwidth and stored root of the factor z^2 - p z - q at sample rate fs.
struct FactorFormant {
    double frequency = 0;
    double bandwidth = 0;
    double rootReal = 0;
    double rootImag = 0;
};
FactorFormant FactorFrequencyBandwidth(double p, double q, double fs);

// Scratch space of one formant search.
struct FormantWorkspace {
    std::array<double, kMaxLpcOrder + 1> poly{};      // the working polynomial
    std::array<double, kMaxLpcOrder + 1> quotient{};  // the deflated quotient
    std::array<double, kMaxLpcOrder + 1> scratch{};   // division and shift temporaries
    std::array<double, kMaxLpcOrder + 1> scratch2{};
};

// Factors z^order A(z) = c0 z^order + c1 z^(order-1) + ... + c_order (c0 = 1; coefficients
// beyond the span are taken as 0) into result, which is cleared first. Every quadratic factor
// is recorded; those whose bandwidth is at most bandwidthLimit (inclusive) become candidates,
// which end up sorted by ascending frequency (equal frequencies keep their order of discovery).
// Real roots are discarded. Returns false when a factor cannot be found (result then holds
// what was found before the failure and the caller must treat the search as without result).
// Orders above kMaxLpcOrder are limited to it.
bool FindFormants(int order, double bandwidthLimit, std::span<const double> c, double sampleRate,
                  FormantResult& result, FormantWorkspace& work);

}  // namespace larkspur
