#include "analysis/lpc.h"

#include <cstddef>
#include <iostream>

namespace larkspur {

void Lpc(std::span<const double>, int, LpcResult& result, LpcWorkspace&) {
    result = LpcResult{};
}

}  // namespace larkspur
