// Short texts of the foreign table formats that name a table too large for one import: the
// readers refuse them with a message naming what is too long instead of taking hundreds of
// megabytes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "document/klattgrid_file.h"
#include "document/klp_file.h"
#include "synthesis/parameter_set.h"

namespace larkspur {
namespace {

struct Case {
    const char* name;
    std::string text;
    std::string message;
};

std::string RefusalOfKlp(const std::string& text) {
    try {
        const TableImport import = ReadKlattParameterText(text, FactoryParameters());
        return "read, " + std::to_string(import.columns.size()) + " columns";
    } catch (const TableFormatError& error) {
        return error.what();
    }
}

TEST(KlattParameterTooLong, RefusedWithTheReason) {
    const Case cases[] = {
        // Found by the fuzzer: 37 bytes that asked for 980021 columns of 5 ms.
        {"constants of 4900 s at 5 ms", "sr 2\nui 5\nf6sr\t11025\nnf\t6\ndu\t 4900105",
         "the duration du is too long"},
        // Found next: 37 bytes for 490000 columns at the default 10 ms (227 MB of values).
        {"constants of 4900 s at 10 ms", "sr 2\nu) 5\nf6sr\t11025\nnf\t6\ndu\t 4900005",
         "the duration du is too long"},
        {"a second under the table limit at 1 ms", "ui\t1\ndu\t999999\n",
         "the duration du is too long"},
        {"one column more than an import holds",
         "ui\t10\ndu\t" + std::to_string((kMaxImportedColumns + 1) * 10) + "\n",
         "the duration du is too long"},
        {"as many columns as an import holds",
         "ui\t10\ndu\t" + std::to_string(kMaxImportedColumns * 10) + "\n",
         "read, " + std::to_string(kMaxImportedColumns) + " columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RefusalOfKlp(c.text), c.message);
    }
}

// Praat's short text of a 0.3 s vowel, its whole length (the fifth line) replaced.
std::string GridOfLength(const std::string& seconds) {
    std::ifstream in(
        std::string(LARKSPUR_TEST_DATA) + "/fuzz/fuzz_klattgrid_reader/vowel_short.KlattGrid",
        std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string grid = text.str();
    const std::string length = "\n0\n0.3\n";
    const std::size_t at = grid.find(length);
    if (at == std::string::npos) return {};
    return grid.replace(at, length.size(), "\n0\n" + seconds + "\n");
}

std::string RefusalOfGrid(const std::string& text) {
    try {
        const TableImport import = ReadKlattGridText(text, FactoryParameters(), 10);
        return "read, " + std::to_string(import.columns.size()) + " columns";
    } catch (const TableFormatError& error) {
        return error.what();
    }
}

TEST(KlattGridTooLong, RefusedWithTheReason) {
    EXPECT_EQ(RefusalOfGrid(GridOfLength("0.3")), "read, 30 columns");
    EXPECT_EQ(RefusalOfGrid(GridOfLength("9000")), "the KlattGrid is too long for a table");
}

}  // namespace
}  // namespace larkspur
