// The document's log of values forced into their limits: the first of each parameter and kind,
// each taken once, filled safely from several threads, and told in words.
#include "document/clamp_log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace larkspur {
namespace {

// A record is identified by its parameter and kind together. A second Forced note for kF2 is
// therefore turned away, while a KeptOutside note for the same row is new.
TEST(ClampLog, KeepsTheFirstOfEachParameterAndKindAndGivesEachOnce) {
    ClampLog log;
    EXPECT_TRUE(log.Note({kF2, 3200, 3000, ClampKind::Forced}));
    EXPECT_FALSE(log.Note({kF2, 3500, 3000, ClampKind::Forced}));
    EXPECT_TRUE(log.Note({kF2, 3200, 3000, ClampKind::KeptOutside}));
    EXPECT_TRUE(log.Note({kF1, 100, 200, ClampKind::Forced}));
    // The valid rows run from 0 to kParameterCount - 1; both neighbours of that range are refused
    // and leave no record.
    EXPECT_FALSE(log.Note({kParameterCount, 1, 0, ClampKind::Forced}));  // no such parameter
    EXPECT_FALSE(log.Note({-1, 1, 0, ClampKind::Forced}));
    const std::vector<ClampRecord> taken = log.TakeNew();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].row, kF2);
    // 3200 and not 3500: the later note did not replace the first.
    EXPECT_EQ(taken[0].asked, 3200);
    EXPECT_EQ(taken[0].kind, ClampKind::Forced);
    EXPECT_EQ(taken[1].kind, ClampKind::KeptOutside);
    EXPECT_EQ(taken[2].row, kF1);
    EXPECT_TRUE(log.TakeNew().empty());
    // Told once for the document's whole life, not once per taking.
    EXPECT_FALSE(log.Note({kF2, 3300, 3000, ClampKind::Forced}));
    EXPECT_TRUE(log.TakeNew().empty());
}

// Eight threads race to note the same rows. Which thread's value is kept is not fixed, so the test
// looks at the rows and leaves the asked values alone.
TEST(ClampLog, ManyThreadsNotingTheSameParametersKeepOneRecordEach) {
    ClampLog log;
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 2000; ++i) {
                log.Note({i % kParameterCount, 1000.0 + t, 10, ClampKind::Forced});
            }
        });
    }
    // Destroying a jthread joins it, so the log is complete before it is read.
    threads.clear();
    const std::vector<ClampRecord> taken = log.TakeNew();
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(kParameterCount));
    std::vector<int> rows;
    for (const ClampRecord& r : taken) rows.push_back(r.row);
    // Records come in the order in which the threads happened to note them, so they are sorted
    // before being matched with 0, 1, 2 and so on.
    std::sort(rows.begin(), rows.end());
    for (int r = 0; r < kParameterCount; ++r) EXPECT_EQ(rows[static_cast<std::size_t>(r)], r);
}

TEST(ClampText, SaysTheParameterTheValueTheLimitAndWhatBecameOfIt) {
    struct Case {
        ClampRecord record;
        const char* text;
    };
    // The numbers also pin the formatting: -1e9 is written out in full, while 1e300 keeps its
    // exponent. NaN is neither above nor below a limit, so it has wording of its own.
    const Case cases[] = {
        {{kF2, 3200, 3000, ClampKind::Forced},
         "f2: 3200 is above its maximum 3000 and was set to 3000"},
        {{kF1, 12.5, 200, ClampKind::Forced},
         "f1: 12.5 is below its minimum 200 and was set to 200"},
        {{kF0, -1e9, 0, ClampKind::Forced},
         "f0: -1000000000 is below its minimum 0 and was set to 0"},
        {{kAv, NAN, 80, ClampKind::Forced}, "av: a value that is not a number was set to 80"},
        {{kAv, INFINITY, 80, ClampKind::Forced},
         "av: inf is above its maximum 80 and was set to 80"},
        {{kF1, 1e300, 1300, ClampKind::Forced},
         "f1: 1e+300 is above its maximum 1300 and was set to 1300"},
        {{kF2, 3200, 3000, ClampKind::KeptOutside},
         "f2: 3200 in the file is above its maximum 3000 (kept as read until a command forces "
         "the table into its limits)"},
    };
    for (const Case& c : cases) EXPECT_EQ(ClampText(c.record), c.text);
}

}  // namespace
}  // namespace larkspur
