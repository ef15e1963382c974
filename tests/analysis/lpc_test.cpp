/*
 * Tests the LPC analysis against hand-worked values, a textbook recursion and signals with known
 * coefficients. Levinson computes predictor and reflection coefficients independently from the
 * plain autocorrelation, and ArProcess generates noise whose true predictor is its argument. Signs
 * follow A(z) = 1 + a1 z^-1 + ..., so a1 = -R1 / R0 at order one. The remaining tests cover the
 * order limit, silence and frames shorter than the order.
 */
#include "analysis/lpc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/frame_prep.h"
#include "test_signals.h"

namespace larkspur {
namespace {

using testing::Noise;

// An autoregressive process x[n] = -sum_j a_j x[n-j] + e[n] driven by noise.
std::vector<double> ArProcess(const std::vector<double>& a, std::size_t n) {
    const std::vector<double> e = Noise(n, 5u);
    std::vector<double> x(n, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        double v = 1000.0 * e[i];
        for (std::size_t j = 1; j < a.size() && j <= i; ++j) v -= a[j] * x[i - j];
        x[i] = v;
    }
    return x;
}

// Reference Levinson-Durbin on the unnormalised autocorrelation with the same sign
// convention (a1 = k1 = -R1/R0).
void Levinson(const std::vector<double>& y, int p, std::vector<double>& a, std::vector<double>& k) {
    // Lags at or beyond the length of y find no pair of samples and stay 0.
    std::vector<double> r(p + 1, 0.0);
    for (int lag = 0; lag <= p; ++lag) {
        for (std::size_t i = 0; i + lag < y.size(); ++i) r[lag] += y[i] * y[i + lag];
    }
    a.assign(p + 1, 0.0);
    k.assign(p, 0.0);
    a[0] = 1.0;
    // The energy must not be zero, as each step divides by err; callers pass noise, not silence.
    double err = r[0];
    for (int i = 1; i <= p; ++i) {
        double acc = r[i];
        for (int j = 1; j < i; ++j) acc += a[j] * r[i - j];
        const double ki = -acc / err;
        // The update reads a[j] and a[i - j] from the previous order. Without the copy, the second
        // half of the loop would use values already changed by the first.
        std::vector<double> prev = a;
        for (int j = 1; j < i; ++j) a[j] = prev[j] + ki * prev[i - j];
        a[i] = ki;
        k[i - 1] = ki;
        // Each step removes the share of the error that the new coefficient predicts.
        err *= 1.0 - ki * ki;
    }
}

TEST(Lpc, OrderOneIsMinusR1OverR0) {
    LpcResult result;
    LpcWorkspace work;
    const std::vector<double> y = {1, 2, 3};  // R0 = 14, R1 = 8
    Lpc(y, 1, result, work);
    EXPECT_EQ(result.order, 1);
    EXPECT_DOUBLE_EQ(result.reflection[0], -8.0 / 14.0);
    EXPECT_EQ(result.predictor[0], 1.0);
    EXPECT_DOUBLE_EQ(result.predictor[1], -8.0 / 14.0);
    EXPECT_EQ(result.predictor[2], 0.0);
    // The residual is R0 (1 - k1^2) = 14 - 64 / 14, about 9.43.
    EXPECT_DOUBLE_EQ(result.residualEnergy, 14.0 - 64.0 / 14.0);
}

TEST(Lpc, SchurAgreesWithLevinsonDurbin) {
    std::vector<double> y = Noise(300, 11u);
    std::vector<double> w(y.size());
    FillFrameWindow(w, FrameWindow::Hamming);
    // The factor 3000 scales every lag alike and cancels in the coefficients, so it only brings
    // the samples to a realistic size.
    for (std::size_t i = 0; i < y.size(); ++i) y[i] *= 3000.0 * w[i];
    for (int order : {2, 5, 12, 20}) {
        LpcResult result;
        LpcWorkspace work;
        Lpc(y, order, result, work);
        std::vector<double> a, k;
        Levinson(y, order, a, k);
        for (int j = 0; j < order; ++j) {
            EXPECT_NEAR(result.reflection[j], k[j], 1e-10) << "order " << order << " k" << j + 1;
        }
        for (int j = 0; j <= order; ++j) {
            EXPECT_NEAR(result.predictor[j], a[j], 1e-9) << "order " << order << " a" << j;
        }
        EXPECT_GT(result.residualEnergy, 0.0);
    }
}

TEST(Lpc, RecoversTheCoefficientsOfAnArProcess) {
    const std::vector<std::vector<double>> processes = {
        {1.0, -1.3, 0.8}, {1.0, -2.2137, 2.9403, -2.1697, 0.9606},  // two resonances
    };
    for (const auto& a : processes) {
        const std::vector<double> x = ArProcess(a, 40000);
        LpcResult result;
        LpcWorkspace work;
        const int order = static_cast<int>(a.size()) - 1;
        Lpc(x, order, result, work);
        // The coefficients are estimated from 40000 noisy samples, so they come close to the true
        // ones without matching them exactly.
        for (int j = 0; j <= order; ++j) EXPECT_NEAR(result.predictor[j], a[j], 0.02) << j;
    }
}

TEST(Lpc, OrderAbove400IsLimitedWithAMessage) {
    const std::vector<double> y = Noise(1000, 3u);
    LpcResult result;
    LpcWorkspace work;
    ::testing::internal::CaptureStderr();
    Lpc(y, 401, result, work);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Requested LPC order too large\n");
    EXPECT_EQ(result.order, 400);
    EXPECT_TRUE(std::isfinite(result.predictor[400]));
    // A nonzero last coefficient shows that the recursion really ran up to order 400 and did not
    // stop earlier.
    EXPECT_NE(result.predictor[400], 0.0);

    ::testing::internal::CaptureStderr();
    // 400 itself is within the limit and must print nothing.
    Lpc(y, 400, result, work);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(result.order, 400);
}

TEST(Lpc, SilentFrameGivesTheFlatPredictor) {
    const std::vector<double> y(200, 0.0);
    LpcResult result;
    LpcWorkspace work;
    // Stale values in the whole array must be replaced, not just those up to order 14. With R0 = 0
    // the usual -R1 / R0 would be 0 / 0, so silence has to yield 1, 0, 0, ... without that
    // division.
    result.predictor.fill(5.0);
    Lpc(y, 14, result, work);
    EXPECT_EQ(result.order, 14);
    EXPECT_EQ(result.predictor[0], 1.0);
    for (int j = 1; j <= kMaxLpcOrder; ++j) EXPECT_EQ(result.predictor[j], 0.0) << j;
    for (int j = 0; j < 14; ++j) EXPECT_EQ(result.reflection[j], 0.0) << j;
    EXPECT_EQ(result.residualEnergy, 0.0);
}

TEST(Lpc, OrderBeyondTheFrameUsesZeroLags) {
    // Lags past the frame have R = 0; the analysis stays finite.
    const std::vector<double> y = {3.0, -1.0};
    LpcResult result;
    LpcWorkspace work;
    Lpc(y, 6, result, work);
    for (int j = 0; j <= 6; ++j) EXPECT_TRUE(std::isfinite(result.predictor[j])) << j;
    // R0 = 9 + 1 = 10 and R1 = 3 * -1 = -3, so k1 = -R1 / R0 = 0.3.
    EXPECT_DOUBLE_EQ(result.reflection[0], 3.0 / 10.0);
}

}  // namespace
}  // namespace larkspur
