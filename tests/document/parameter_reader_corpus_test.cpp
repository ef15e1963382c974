// Replays every input kept for the parameter-file fuzz target (seeds and any crash it found)
// through the same check, read and round trip.
#include <gtest/gtest.h>

#include <filesystem>

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "document/whole_file.h"

namespace larkspur {
namespace {

TEST(ParameterReaderCorpus, EveryKeptInputReadsOrFailsCleanlyAndRoundTrips) {
    const std::filesystem::path corpus =
        std::filesystem::path(LARKSPUR_TEST_DATA) / "fuzz" / "fuzz_parameter_reader";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().string());
        ++files;
        CLarkspurDoc doc;
        if (AcceptParameterFile(doc, ReadWholeFile(entry.path().string())) !=
            ParameterFileCheck::Accepted) {
            continue;
        }
        if (!ReadParameterText(doc, doc.fileText)) continue;
        const std::string written = WriteParameterText(doc, true);
        CLarkspurDoc again;
        ASSERT_TRUE(ReadParameterText(again, written));
        EXPECT_EQ(WriteParameterText(again, true), written);
    }
    EXPECT_GE(files, 2);
}

}  // namespace
}  // namespace larkspur
