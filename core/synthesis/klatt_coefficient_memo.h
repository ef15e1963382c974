#pragma once
// Remembers the coefficients each filter section was last given, so that a section whose
// frequency and bandwidth are those of the previous frame skips its exp and cos. The
// coefficients depend on nothing but these inputs, so the result is the same either way.
//
// Threads: a memo belongs to one engine and is used by the thread running it. Throws: nothing.

#include "synthesis/klatt_resonator.h"

namespace larkspur {

class KlattCoefficientMemo {
  public:
    // Resonator coefficients for a section, as SetResonator sets them.
    void SetResonator(int section, KlattResonator& r, int frequency, int bandwidth, double minusPiT,
                      double twoPiT) {
        Set(section, false, r, frequency, bandwidth, minusPiT, twoPiT);
    }

    // Antiresonator coefficients for a section, as SetAntiresonator sets them.
    void SetAntiresonator(int section, KlattResonator& r, int frequency, int bandwidth,
                          double minusPiT, double twoPiT) {
        Set(section, true, r, frequency, bandwidth, minusPiT, twoPiT);
    }

  private:
    struct Entry {
        bool valid = false;
        bool anti = false;
        int frequency = 0;
        int bandwidth = 0;
        double minusPiT = 0;
        double twoPiT = 0;
        double a = 0, b = 0, c = 0;
    };

    void Set(int section, bool anti, KlattResonator& r, int frequency, int bandwidth,
             double minusPiT, double twoPiT) {
        Entry& e = entries_[section];
        if (!e.valid || e.anti != anti || e.frequency != frequency || e.bandwidth != bandwidth ||
            e.minusPiT != minusPiT || e.twoPiT != twoPiT) {
            if (anti) {
                larkspur::SetAntiresonator(r, frequency, bandwidth, minusPiT, twoPiT);
            } else {
                larkspur::SetResonator(r, frequency, bandwidth, minusPiT, twoPiT);
            }
            e = {true, anti, frequency, bandwidth, minusPiT, twoPiT, r.a, r.b, r.c};
            return;
        }
        r.a = e.a;
        r.b = e.b;
        r.c = e.c;
    }

    Entry entries_[kResonatorCount];
};

}  // namespace larkspur
