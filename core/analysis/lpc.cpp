#include "analysis/lpc.h"

#include <algorithm>
#include <cstddef>
#include <iostream>

namespace larkspur {

namespace {

// R[k] = sum_{i=0}^{n-1-k} y[i] y[i+k], k = 0 .. order (0 for lags beyond the frame). All lags
// are summed in one pass over the frame, each still term by term from i = 0 up (the same sums
// to the last bit), so that the lags are added side by side rather than one long chain at a
// time.
void Autocorrelate(std::span<const double> y, int order, double* r) {
    const std::size_t n = y.size();
    const auto lags = static_cast<std::size_t>(order) + 1;
    std::fill(r, r + lags, 0.0);
    // Where every lag still has a partner sample, and then the frame's last samples.
    const std::size_t full = n >= lags ? n - lags + 1 : 0;
    for (std::size_t i = 0; i < full; ++i) {
        const double yi = y[i];
        for (std::size_t k = 0; k < lags; ++k) r[k] += yi * y[i + k];
    }
    for (std::size_t i = full; i < n; ++i) {
        for (std::size_t k = 0; i + k < n; ++k) r[k] += y[i] * y[i + k];
    }
}

// Reflection coefficients k[0 .. p-1] by the Schur recursion on E = (R0 .. R_{p-1}) and
// P = (R1 .. R_p). Returns the final error energy. Once the error energy is no longer
// positive the remaining coefficients stay 0: the frame is predicted exactly.
double Schur(const double* r, int p, double* e, double* pv, double* k) {
    for (int i = 0; i < p; ++i) {
        e[i] = r[i];
        pv[i] = r[i + 1];
        k[i] = 0.0;
    }
    if (!(e[0] > 0.0)) return e[0];
    k[0] = -pv[0] / e[0];
    e[0] += k[0] * pv[0];
    for (int i = 1; i < p; ++i) {
        if (!(e[0] > 0.0)) break;
        const double ki = k[i - 1];
        pv[p - 1] += ki * e[p - i];
        for (int m = 1; m <= p - 1 - i; ++m) {
            const double em = e[m];
            const double pm = pv[i - 1 + m];
            e[m] = em + ki * pm;
            pv[i - 1 + m] = pm + ki * em;
        }
        k[i] = -pv[i] / e[0];
        e[0] += k[i] * pv[i];
    }
    return e[0];
}

// Predictor a[0 .. p] from the reflection coefficients by the step-up recursion.
void StepUp(const double* k, int p, double* a, double* previous) {
    a[0] = 1.0;
    if (p < 1) return;
    a[1] = k[0];
    for (int m = 1; m < p; ++m) {
        std::copy(a, a + m + 1, previous);
        for (int j = 1; j <= m; ++j) a[j] = previous[j] + k[m] * previous[m + 1 - j];
        a[m + 1] = k[m];
    }
}

}  // namespace

int CappedLpcOrder(int order) {
    if (order <= kMaxLpcOrder) return order;
    std::cerr << "Requested LPC order too large\n";
    return kMaxLpcOrder;
}

void Lpc(std::span<const double> y, int order, LpcResult& result, LpcWorkspace& work) {
    if (order > kMaxLpcOrder) {
        std::cerr << "Requested LPC order too large\n";
        order = kMaxLpcOrder;
    }
    order = std::max(order, 0);
    result.order = order;
    result.reflection.fill(0.0);
    result.predictor.fill(0.0);
    result.predictor[0] = 1.0;

    double* r = work.autocorrelation.data();
    Autocorrelate(y, order, r);
    if (order == 0 || !(r[0] > 0.0)) {
        // No prediction possible (silence): the flat inverse filter A(z) = 1.
        result.residualEnergy = order == 0 ? r[0] : 0.0;
        return;
    }
    result.residualEnergy = Schur(r, order, work.e.data(), work.p.data(), result.reflection.data());
    // The E vector is free again after the recursion and serves as scratch for the step-up.
    StepUp(result.reflection.data(), order, result.predictor.data(), work.e.data());
}

}  // namespace larkspur
