// The group colours of a parameter file's third line: each component is kept as its low byte,
// and the tenth colour's green and blue decide, as components, whether the line carries colours.
#include <gtest/gtest.h>

#include <string>

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"

namespace larkspur {
namespace {

// A 30 ms selected-parameters table with only f0 and av shown; COLOURS is its third line.
std::string TableWithColours(const std::string& colours) {
    return "30\t11025\t10\t\r\n"
           "1\t0\t0\t0\t0\t0\t0\t0\t0\t50\t\r\n" +
           colours +
           "\r\n"
           "1\t1\t0\t0\t0\t0\t0\t0\t0\t0\t\r\n"
           "0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t\r\n"
           "0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t\r\n"
           "0\t0\t0\t0\t0\t0\t0\t0\t0\t0\t\r\n"
           "0\t0\t0\t0\t0\t0\t0\t0\t\r\n"
           "\r\n"
           "f0\tav\t\r\n"
           "1000\t60\t\r\n"
           "1100\t60\t\r\n"
           "1200\t0\t\r\n";
}

// Nine colours (1, 2, 3) .. (9, 10, 11), then the tenth as given.
std::string ColourLine(const std::string& tenth) {
    std::string line;
    for (int i = 1; i <= 9; ++i) {
        line +=
            std::to_string(i) + "\t" + std::to_string(i + 1) + "\t" + std::to_string(i + 2) + "\t";
    }
    return line + tenth;
}

struct Case {
    const char* name;
    std::string tenth;
    Colour first;  // group colour 0 as read
    Colour last;   // group colour 9 as read
};

TEST(ParameterFileColours, ReadAsComponentsAndKeptByARoundTrip) {
    const Case cases[] = {
        {"colours", "4\t222\t227\t", MakeColour(1, 2, 3), MakeColour(4, 222, 227)},
        {"no colours", "4\t0\t0\t", MakeColour(1, 255, 255), MakeColour(4, 255, 255)},
        // Found by the fuzzer: components whose low bytes are 0 are components of 0.
        {"green and blue of 256 multiples", "4\t22272\t512\t", MakeColour(1, 255, 255),
         MakeColour(4, 255, 255)},
        {"components above 255", "260\t257\t513\t", MakeColour(1, 2, 3), MakeColour(4, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLarkspurDoc doc;
        ASSERT_EQ(AcceptParameterFile(doc, TableWithColours(ColourLine(c.tenth))),
                  ParameterFileCheck::Accepted);
        ASSERT_TRUE(ReadParameterText(doc, doc.fileText));
        EXPECT_EQ(doc.settings.groupColours[0], c.first);
        EXPECT_EQ(doc.settings.groupColours[9], c.last);

        const std::string written = WriteParameterText(doc, true);
        CLarkspurDoc again;
        ASSERT_TRUE(ReadParameterText(again, written));
        EXPECT_EQ(WriteParameterText(again, true), written);
    }
}

}  // namespace
}  // namespace larkspur
