#include "analysis/cepstral_pitch.h"

namespace larkspur {

double CepstralPitch(std::span<const std::int16_t>, double, double, double, double, double, int,
                     int, CepstralWorkspace&) {
    return 0.0;
}

}  // namespace larkspur
