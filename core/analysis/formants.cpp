#include "analysis/formants.h"

namespace larkspur {

FactorFormant FactorFrequencyBandwidth(double, double, double) {
    return {};
}

bool FindFormants(int, double, std::span<const double>, double, FormantResult& result,
                  FormantWorkspace&) {
    result = FormantResult{};
    return false;
}

}  // namespace larkspur
