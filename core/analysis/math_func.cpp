/*
 * Forwards the transform and spline calls to the namespace functions of the same names. The other
 * methods do no computing: they return zero, a null pointer or the object's stored results, and
 * leave their output arrays as they were.
 */
#include "analysis/math_func.h"

namespace larkspur {

CMathFunc::CMathFunc() = default;
CMathFunc::~CMathFunc() = default;

void CMathFunc::Fft(std::span<double> real, std::span<double> imag, int log2n) {
    // The namespace qualifier is required: inside the class, the plain name finds this method
    // first and the call would recurse without end.
    larkspur::Fft(real, imag, log2n);
}

void CMathFunc::Spline(std::span<const double> x, std::span<const double> y, int n,
                       double startDerivative, double endDerivative, std::span<double> y2) {
    larkspur::Spline(x, y, n, startDerivative, endDerivative, y2);
}

int CMathFunc::SplineValue(std::span<const double> x, std::span<const double> y,
                           std::span<const double> y2, int n, double position, double& result) {
    return larkspur::SplineValue(x, y, y2, n, position, result);
}

int CMathFunc::FftSpectrum(std::span<double>, int, double, int, int, int, int, double) {
    return 0;
}

const LpcResult& CMathFunc::Lpc(std::span<const double>, int) {
    // The reference is to a member, so it must not outlive this object.
    return lpc_;
}

const FormantResult* CMathFunc::FindFormants(int, double, std::span<const double>, double) {
    return nullptr;
}

int CMathFunc::LpcSpectrum(std::span<double>, int, int, double, int, int, int, int, double, int,
                           int) {
    return 0;
}

double CMathFunc::CepstralPitch(std::span<const std::int16_t>, double, double, double, double,
                                double, int, int) {
    return 0.0;
}

std::span<const double> CMathFunc::WindowFor(int, int) {
    return window_;
}

void CMathFunc::ResampleLevels(std::span<const double>, std::span<double>, int, double) {}

}  // namespace larkspur
