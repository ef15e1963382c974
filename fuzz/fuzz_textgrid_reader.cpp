// Reads arbitrary bytes as a TextGrid: the reader either refuses them with a TextGridError or
// gives tiers whose labels keep their order, with every text valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "document/textgrid_reader.h"
#include "document/unicode_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace larkspur;
    TextGrid grid;
    try {
        grid = ParseTextGrid(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const TextGridError&) {
        return 0;
    }
    if (grid.endS < grid.startS) std::abort();
    for (const TextGridTier& tier : grid.tiers) {
        if (tier.endS < tier.startS || !IsValidUtf8(tier.name)) std::abort();
        for (std::size_t k = 0; k < tier.labels.size(); ++k) {
            const TextGridLabel& label = tier.labels[k];
            if (label.endS < label.startS || !IsValidUtf8(label.text)) std::abort();
            if (k > 0 && label.startS < tier.labels[k - 1].startS) std::abort();
        }
    }
    return 0;
}
