#pragma once
// A Praat TextGrid: the labels of a recording, in tiers over its time. An interval tier holds
// labelled intervals that follow one another; a point tier holds labelled instants. Times are
// in seconds, as in the file.

#include <string>
#include <vector>

#include "common/larkspur_error.h"

namespace larkspur {

// The file could not be read as a TextGrid; what() says where and why.
class TextGridError : public LarkspurError {
  public:
    using LarkspurError::LarkspurError;
};

enum class TierKind { Interval, Point };

// One label: an interval from startS to endS, or a point at startS (endS the same).
struct TextGridLabel {
    double startS = 0;
    double endS = 0;
    std::string text;  // UTF-8
};

struct TextGridTier {
    std::string name;  // UTF-8
    TierKind kind = TierKind::Interval;
    double startS = 0;
    double endS = 0;
    std::vector<TextGridLabel> labels;
};

struct TextGrid {
    double startS = 0;
    double endS = 0;
    std::vector<TextGridTier> tiers;

    bool Empty() const { return tiers.empty(); }
};

// "IntervalTier" or "TextTier", as Praat calls the two kinds.
const char* TierClassName(TierKind kind);

}  // namespace larkspur
