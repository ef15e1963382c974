#include "analysis/formants.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/fft.h"

namespace larkspur {

namespace {

constexpr double kScanLimit = 1.2;
constexpr double kBisectTolerance = 1e-4;
constexpr double kIterationTolerance = 1e-4;
constexpr int kMaxIterations = 100;
constexpr double kShifts[] = {0.0, 0.5, 1.0, 1.5, 2.0};

enum class FactorKind { kNone, kLinear, kQuadratic };

struct Factor {
    FactorKind kind = FactorKind::kNone;
    double p = 0;  // quadratic factor z^2 - p z - q
    double q = 0;
};

// Value of c[0] x^m + c[1] x^(m-1) + ... + c[m] (Horner, highest power first).
double Evaluate(const double* c, int m, double x) {
    double f = c[0];
    for (int i = 1; i <= m; ++i) f = f * x + c[i];
    return f;
}

// Bisection of a bracketed root; returns the last point examined.
double Bisect(const double* c, int m, double lo, double flo, double hi) {
    double last = hi;
    while ((hi - lo) / std::max(std::fabs(lo), std::fabs(hi)) >= kBisectTolerance) {
        const double mid = 0.5 * (lo + hi);
        if (mid == lo || mid == hi) break;
        last = mid;
        const double fm = Evaluate(c, m, mid);
        if (fm == 0.0) break;
        if (flo * fm < 0.0) {
            hi = mid;
        } else {
            lo = mid;
            flo = fm;
        }
    }
    return last;
}

// Scans -1.2 .. 1.2 in steps of 1/m for a zero or a sign change. Returns false when neither
// is met.
bool ScanForRoot(const double* c, int m, double& root) {
    const double step = 1.0 / m;
    double x = -kScanLimit;
    double f = Evaluate(c, m, x);
    if (f == 0.0) {
        root = x;
        return true;
    }
    while (x < kScanLimit) {
        const double previousX = x;
        const double previousF = f;
        x += step;
        f = Evaluate(c, m, x);
        if (f == 0.0) {
            root = x;
            return true;
        }
        if (f * previousF < 0.0) {
            root = Bisect(c, m, previousX, previousF, x);
            return true;
        }
    }
    return false;
}

// Method 1: a real root of the polynomial (pass 1) or of its reversal (pass 2, whose roots are
// the reciprocals). The quotient of degree m - 1 is written monic to quotient.
bool FindRealRoot(const double* c, int m, double* quotient, double* reversed) {
    double x = 0;
    if (ScanForRoot(c, m, x)) {
        quotient[0] = c[0];
        for (int i = 1; i < m; ++i) quotient[i] = quotient[i - 1] * x + c[i];
        return true;
    }
    for (int i = 0; i <= m; ++i) reversed[i] = c[m - i];
    if (!ScanForRoot(reversed, m, x)) return false;
    // Backward division of c by (z - 1/x): q[m-1] = -c[m] x, q[i-1] = (q[i] - c[i]) x.
    quotient[m - 1] = -c[m] * x;
    for (int i = m - 1; i >= 1; --i) quotient[i - 1] = (quotient[i] - c[i]) * x;
    const double lead = quotient[0];
    if (lead == 0.0 || !std::isfinite(lead)) return false;
    for (int i = 0; i < m; ++i) quotient[i] /= lead;
    return true;
}

// Divides c (degree m) by z^2 - p z - q: b[0 .. m-2] is the quotient, b[m-1] z + b[m] the
// remainder.
void DivideQuadratic(const double* c, int m, double p, double q, double* b) {
    b[0] = c[0];
    b[1] = c[1] + p * b[0];
    for (int i = 2; i < m; ++i) b[i] = c[i] + p * b[i - 1] + q * b[i - 2];
    b[m] = c[m] + q * b[m - 2];
}

// Second division used by both iterations: e[0 .. last] with e0 = b0, e1 = p e0 + b1,
// e_i = b_i + p e_{i-1} + q e_{i-2}.
void DivideAgain(const double* b, int last, double p, double q, double* e) {
    e[0] = b[0];
    if (last >= 1) e[1] = p * e[0] + b[1];
    for (int i = 2; i <= last; ++i) e[i] = b[i] + p * e[i - 1] + q * e[i - 2];
}

// Method 2: Bairstow iteration from p = 2, q = -1.
bool Bairstow(const double* c, int m, double* quotient, double* e, Factor& factor) {
    double p = 2.0;
    double q = -1.0;
    double changeP = 1.0;
    double changeQ = 1.0;
    for (int step = 0; step <= kMaxIterations; ++step) {
        DivideQuadratic(c, m, p, q, quotient);
        if (step > 0 && changeP < kIterationTolerance && changeQ < kIterationTolerance) {
            factor = {FactorKind::kQuadratic, p, q};
            return true;
        }
        if (step == kMaxIterations) break;
        DivideAgain(quotient, m - 3, p, q, e);
        const double bigE = e[m - 3];
        const double eBelow = m >= 4 ? e[m - 4] : 0.0;
        const double g = quotient[m - 2] + q * eBelow;
        const double d = g * g + p * g * bigE - q * bigE * bigE;
        const double bm1 = quotient[m - 1];
        const double bm = quotient[m];
        const double dp = -(bm1 * g - bm * bigE) / d;
        const double dq = -((p * bigE + g) * bm - q * bigE * bm1) / d;
        const double newP = p + dp;
        const double newQ = q + dq;
        if (!std::isfinite(newP) || !std::isfinite(newQ)) return false;
        changeP = std::fabs(dp) / std::max(std::fabs(p), 1.0);
        changeQ = std::fabs(dq) / std::max(std::fabs(q), std::fabs(newQ));
        p = newP;
        q = newQ;
    }
    return false;
}

double RelativeChange(double before, double after) {
    return std::fabs(after - before) / std::max(std::fabs(before), std::fabs(after));
}

// Method 3: the quadratic iteration on the polynomial shifted to P(y - s) for five shifts.
bool ShiftedIteration(const double* c, int m, double* quotient, double* b, double* e,
                      Factor& factor) {
    for (const double s : kShifts) {
        std::copy(c, c + m + 1, b);
        for (int k = m; k >= 1; --k) {
            for (int i = 1; i <= k; ++i) b[i] -= s * b[i - 1];
        }
        double p = 2.0;
        double q = -1.0;
        for (int step = 0; step < kMaxIterations; ++step) {
            DivideAgain(b, m - 2, p, q, e);
            const double u = e[m - 3] / e[m - 2];
            const double v = (m >= 4 ? e[m - 4] : 0.0) / e[m - 2];
            const double t = b[m - 1] - b[m] * u;
            const double d = b[m - 2] - t * u - b[m] * v;
            const double newQ = -b[m] / d;
            const double newP = -t / d;
            if (!std::isfinite(newP) || !std::isfinite(newQ)) break;
            const bool converged = RelativeChange(p, newP) < kIterationTolerance &&
                                   RelativeChange(q, newQ) < kIterationTolerance;
            p = newP;
            q = newQ;
            if (converged) {
                const double unshiftedP = p - 2.0 * s;
                const double unshiftedQ = q + p * s - s * s;
                DivideQuadratic(c, m, unshiftedP, unshiftedQ, quotient);
                factor = {FactorKind::kQuadratic, unshiftedP, unshiftedQ};
                return true;
            }
        }
    }
    return false;
}

// One factor of the monic polynomial c of degree m > 2; the quotient goes to work.quotient.
Factor FindOneFactor(const double* c, int m, FormantWorkspace& work) {
    Factor factor;
    if (c[m] == 0.0) {
        // A zero constant term is a root at 0; dividing by z drops the last coefficient.
        std::copy(c, c + m, work.quotient.data());
        factor.kind = FactorKind::kLinear;
        return factor;
    }
    if (FindRealRoot(c, m, work.quotient.data(), work.scratch.data())) {
        factor.kind = FactorKind::kLinear;
        return factor;
    }
    if (Bairstow(c, m, work.quotient.data(), work.scratch.data(), factor)) return factor;
    if (ShiftedIteration(c, m, work.quotient.data(), work.scratch.data(), work.scratch2.data(),
                         factor)) {
        return factor;
    }
    return Factor{};
}

void RecordFactor(double p, double q, double fs, double limit, FormantResult& result) {
    const FactorFormant formant = FactorFrequencyBandwidth(p, q, fs);
    const int f = result.factorCount++;
    result.p[f] = p;
    result.q[f] = q;
    result.rootReal[f] = formant.rootReal;
    result.rootImag[f] = formant.rootImag;
    if (formant.bandwidth <= limit) {
        const int n = result.candidateCount++;
        result.candidateFrequency[n] = formant.frequency;
        result.candidateBandwidth[n] = formant.bandwidth;
    }
}

// Stable insertion sort of the candidates by ascending frequency.
void SortCandidates(FormantResult& result) {
    for (int i = 1; i < result.candidateCount; ++i) {
        const double f = result.candidateFrequency[i];
        const double b = result.candidateBandwidth[i];
        int j = i - 1;
        while (j >= 0 && result.candidateFrequency[j] > f) {
            result.candidateFrequency[j + 1] = result.candidateFrequency[j];
            result.candidateBandwidth[j + 1] = result.candidateBandwidth[j];
            --j;
        }
        result.candidateFrequency[j + 1] = f;
        result.candidateBandwidth[j + 1] = b;
    }
}

}  // namespace

FactorFormant FactorFrequencyBandwidth(double p, double q, double fs) {
    const double b = -p;
    const double c = -q;
    const double k = fs / kAnalysisTwoPi;
    const double h = b / 2.0;
    const double d = h * h - c;
    FactorFormant out;
    if (d < 0.0) {
        const double imag = std::sqrt(-d);
        out.rootReal = -h;
        out.rootImag = imag;
        out.frequency = std::atan2(imag, -h) * k;
        out.bandwidth = -std::log(c) * k;
    } else {
        // Real roots: the factor is reported at 0 Hz or at fs/2 by the sign of b, with the
        // bandwidth of the larger root magnitude.
        const double r = std::sqrt(d) + std::fabs(h);
        out.frequency = b >= 0.0 ? 0.0 : fs / 2.0;
        out.rootReal = b >= 0.0 ? r : -r;
        out.bandwidth = -std::log(r * r) * k;
    }
    return out;
}

bool FindFormants(int order, double bandwidthLimit, std::span<const double> c, double sampleRate,
                  FormantResult& result, FormantWorkspace& work) {
    result = FormantResult{};
    int m = std::clamp(order, 0, kMaxLpcOrder);
    double* poly = work.poly.data();
    for (int i = 0; i <= m; ++i) {
        poly[i] = static_cast<std::size_t>(i) < c.size() ? c[static_cast<std::size_t>(i)] : 0.0;
    }
    while (m >= 2) {
        if (m == 2) {
            RecordFactor(-poly[1], -poly[2], sampleRate, bandwidthLimit, result);
            m = 0;
            break;
        }
        const Factor factor = FindOneFactor(poly, m, work);
        if (factor.kind == FactorKind::kNone) return false;
        if (factor.kind == FactorKind::kLinear) {
            m -= 1;
        } else {
            RecordFactor(factor.p, factor.q, sampleRate, bandwidthLimit, result);
            m -= 2;
        }
        std::copy(work.quotient.data(), work.quotient.data() + m + 1, poly);
    }
    SortCandidates(result);
    return true;
}

}  // namespace larkspur
