// Several documents synthesized at once against each synthesized alone with an engine of its
// own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/larkspur_doc.h"
#include "document/synthesis_run.h"
#include "synthesis/klatt_engine.h"
#include "synthesis/parameter_set.h"

namespace larkspur {
namespace {

using Shape = std::function<void(CLarkspurDoc&)>;

// Cells that move pitch (with an unvoiced stretch), formants and amplitudes from column to
// column.
void Moving(CLarkspurDoc& doc) {
    // The rows repeat with different periods, so the combination of values keeps changing. f0 is 0
    // in the first two of every nine columns; column 2 gets 1000 + 74 + 0.7 = 1074.7, whose
    // fraction the run has to cut.
    for (int c = 0; c < doc.table.ColumnCount(); ++c) {
        doc.table.SetCellValue(c, kF0, c % 9 < 2 ? 0 : 1000 + 37 * c + 0.7);
        doc.table.SetCellValue(c, kF1, 400 + 13 * (c % 20));
        doc.table.SetCellValue(c, kF2, 1900 - 21 * (c % 30));
        doc.table.SetCellValue(c, kAh, c % 5 == 0 ? 45 : 10);
        doc.table.SetCellValue(c, kAf, c % 7 == 0 ? 50 : 0);
        doc.table.SetCellValue(c, kSkew, c % 11);
        doc.table.SetCellValue(c, kTl, c % 13);
    }
}

// The column count is given by the caller and not worked out from length and interval, so that
// tables with an interval of 0 or a length of -5 can be set up too. Call it before Moving, which
// fills as many columns as the table has at that moment.
void Resized(CLarkspurDoc& doc, double lengthMs, int intervalMs, int columns) {
    CChannels& current = doc.currentChannel;
    current.fileLengthMs = lengthMs;
    current.intervalMs = intervalMs;
    current.columnCount = columns;
    doc.table.Rebuild(columns, current.parameters, true);
}

// The documents of one batch: both rates and models, exact pitch, lengths that end inside a
// column, more columns than the length holds, a document synthesized before (whose previous
// result is kept), and documents that cannot be synthesized.
std::vector<std::pair<std::string, Shape>> Shapes() {
    return {
        {"factory", [](CLarkspurDoc&) {}},
        {"moving", Moving},
        {"high rate",
         [](CLarkspurDoc& doc) {
             doc.currentChannel.parameters[kB8].shown = true;
             Resized(doc, 730, 10, 73);
             Moving(doc);
         }},
        {"parallel only",
         [](CLarkspurDoc& doc) {
             doc.currentChannel.cascadeParallel = false;
             Moving(doc);
         }},
        {"exact pitch",
         [](CLarkspurDoc& doc) {
             doc.settings.exactPitchPeriods = 1;
             Resized(doc, 1000, 5, 200);
             Moving(doc);
         }},
        {"cannot", [](CLarkspurDoc& doc) { Resized(doc, 200, 0, 20); }},
        {"ends inside a column",
         [](CLarkspurDoc& doc) {
             // 333.3 / 7 is about 47.6, so the last of the 48 columns starts inside the length and
             // ends after it.
             Resized(doc, 333.3, 7, 48);
             Moving(doc);
         }},
        {"more columns than the length",
         [](CLarkspurDoc& doc) {
             // 25 columns of 10 ms make 250 ms, more than the 200 ms of a new document.
             doc.currentChannel.columnCount = 25;
             doc.table.Rebuild(25, doc.currentChannel.parameters, true);
             Moving(doc);
         }},
        {"synthesized before",
         [](CLarkspurDoc& doc) {
             CKlattEngine engine;
             // This result has to turn up as the previous channel after the run under test. The
             // table is changed afterwards so that the two results can be told apart.
             RunSynthesis(doc, engine);
             doc.currentChannel.parameters[kF8].shown = true;
             Moving(doc);
         }},
        {"cannot either", [](CLarkspurDoc& doc) { Resized(doc, -5, 10, 20); }},
    };
}

std::vector<std::int16_t> Samples(const CChannels& channel) {
    return channel.samples.samples();
}

TEST(SynthesisBatch, EachDocumentIsAsItsOwnRunLeavesIt) {
    const auto shapes = Shapes();
    std::vector<std::unique_ptr<CLarkspurDoc>> alone, together;
    std::vector<std::string> aloneErrors;
    for (const auto& [name, shape] : shapes) {
        alone.push_back(std::make_unique<CLarkspurDoc>());
        together.push_back(std::make_unique<CLarkspurDoc>());
        shape(*alone.back());
        shape(*together.back());
        // Set so that the comparison at the end means something: a successful run clears the flag
        // and a refused one leaves it.
        alone.back()->currentChannel.tableChanged = true;
        together.back()->currentChannel.tableChanged = true;
        // Each document gets a new engine, because an engine carries its state from one run into
        // the next and that would change the samples.
        CKlattEngine engine;
        try {
            RunSynthesis(*alone.back(), engine);
            // An empty text stands for success and keeps the errors in step with the documents.
            aloneErrors.emplace_back();
        } catch (const SynthesisError& e) {
            aloneErrors.emplace_back(e.what());
        }
    }
    // The batch gets plain pointers; together keeps the documents and has to outlive the call.
    std::vector<CLarkspurDoc*> docs;
    for (const auto& doc : together) docs.push_back(doc.get());
    const std::vector<std::exception_ptr> failures = RunSynthesisBatch(docs);
    ASSERT_EQ(failures.size(), shapes.size());

    for (std::size_t d = 0; d < shapes.size(); ++d) {
        const std::string& name = shapes[d].first;
        std::string error;
        // A failure is handed back as an exception_ptr, null for success, and its text is read by
        // throwing it again. An exception other than SynthesisError would leave the test and fail
        // it.
        if (failures[d]) {
            try {
                std::rethrow_exception(failures[d]);
            } catch (const SynthesisError& e) {
                error = e.what();
            }
        }
        EXPECT_EQ(error, aloneErrors[d]) << name;
        const CLarkspurDoc& a = *alone[d];
        const CLarkspurDoc& t = *together[d];
        EXPECT_EQ(Samples(t.currentChannel), Samples(a.currentChannel)) << name;
        // An odd byte size does not show in the whole samples, so the size is compared as well.
        EXPECT_EQ(t.currentChannel.samples.ByteSize(), a.currentChannel.samples.ByteSize()) << name;
        EXPECT_EQ(Samples(t.previousChannel), Samples(a.previousChannel)) << name;
        EXPECT_EQ(t.previousChannel.sampleRate, a.previousChannel.sampleRate) << name;
        EXPECT_EQ(t.currentChannel.sampleRate, a.currentChannel.sampleRate) << name;
        EXPECT_EQ(t.currentChannel.sampleCount, a.currentChannel.sampleCount) << name;
        EXPECT_EQ(t.currentChannel.highRate, a.currentChannel.highRate) << name;
        EXPECT_EQ(t.currentChannel.tableChanged, a.currentChannel.tableChanged) << name;
        EXPECT_EQ(t.lastSynthesisRate, a.lastSynthesisRate) << name;
    }
    // The batch made real sound, not two equal silences.
    EXPECT_NE(Samples(together[1]->currentChannel), Samples(together[3]->currentChannel));
}

TEST(SynthesisBatch, AnEmptyBatchDoesNothing) {
    EXPECT_TRUE(RunSynthesisBatch({}).empty());
}

}  // namespace
}  // namespace larkspur
