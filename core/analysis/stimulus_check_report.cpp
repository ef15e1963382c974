/*
 * Puts a finished StimulusCheck into words and tab-separated fields, without measuring anything.
 * The header and the column fields are built by separate functions that must add their fields in
 * the same order, and CheckTableTsv joins the two into one text. The summary lines rely on
 * SummarizeCheck having filled the tracks beforehand.
 */
#include "analysis/stimulus_check_report.h"

#include <algorithm>
#include <sstream>

#include "common/median.h"
#include "document/tsv_text.h"
#include "synthesis/parameter_set.h"

namespace larkspur {

namespace {

// Columns over 10 % listed by name in a summary line.
constexpr std::size_t kListedColumns = 20;

std::string SymbolOf(int row) {
    return FactoryParameters()[static_cast<std::size_t>(row)].symbol;
}

}  // namespace

std::vector<std::string> CheckTableHeader(const StimulusCheck& check) {
    std::vector<std::string> fields = {"column", "time_ms", "voiced"};
    // Each track adds a neighbouring pair, so a check without voice-quality rows has 3 + 4 * 2 =
    // 11 fields. A change here needs the same change in CheckColumnFields.
    for (const char* track : kCheckedTracks) {
        fields.push_back(std::string(track) + "_table");
        fields.push_back(std::string(track) + "_measured");
    }
    for (const int row : check.voiceQualityRows) fields.push_back(SymbolOf(row) + "_table");
    return fields;
}

std::vector<std::string> CheckColumnFields(const CheckedColumn& column) {
    std::vector<std::string> fields = {ShortestNumberText(column.column),
                                       ShortestNumberText(column.timeMs),
                                       column.voiced ? "1" : "0"};
    for (std::size_t k = 0; k < kCheckedTracks.size(); ++k) {
        fields.push_back(ShortestNumberText(column.asked[k]));
        // A track without a measurement still gets its field, printed from 0, which keeps later
        // fields under their headings.
        fields.push_back(FixedNumberText(column.measured[k], 1));
    }
    for (const double value : column.voiceQuality) fields.push_back(ShortestNumberText(value));
    return fields;
}

std::string CheckTableTsv(const StimulusCheck& check) {
    std::string header;
    for (const std::string& field : CheckTableHeader(check)) {
        // An empty header marks the first field, which therefore gets no tab before it; this works
        // because that field's name is not empty.
        header += (header.empty() ? "" : "\t") + field;
    }
    TsvText text(header);
    for (const CheckedColumn& column : check.columns) {
        for (const std::string& field : CheckColumnFields(column)) text.AddText(field);
        text.EndLine();
    }
    return text.Text();
}

std::string CheckSummaryLine(std::size_t track, const TrackErrorSummary& summary) {
    std::ostringstream line;
    line.setf(std::ios::fixed);
    line.precision(1);
    line << kCheckedTracks.at(track) << ": ";
    // With nothing compared the medians carry no meaning, so the line ends here.
    if (summary.compared == 0) {
        line << "nothing measured in the voiced columns";
        return line.str();
    }
    const std::vector<int>& over = summary.columnsOverTenPercent;
    line << "median error " << summary.medianErrorHz << " Hz (" << summary.medianErrorPercent
         << " %) over " << summary.compared << " voiced columns; over 10 %: " << over.size();
    // With 25 columns over the limit, 20 are named and ", ...)" closes the list; with 2 it reads "
    // (columns 3, 7)"; with none the parenthesis is left out altogether.
    const std::size_t listed = std::min(over.size(), kListedColumns);
    for (std::size_t i = 0; i < listed; ++i) line << (i == 0 ? " (columns " : ", ") << over[i];
    if (listed > 0) line << (listed < over.size() ? ", ...)" : ")");
    return line.str();
}

std::string CheckVoicedColumnsText(const StimulusCheck& check) {
    return std::to_string(check.voicedColumns) + " voiced columns of " +
           std::to_string(check.columns.size());
}

std::string CheckVoiceQualityLine(std::size_t index, const StimulusCheck& check) {
    std::vector<double> values;
    for (const CheckedColumn& column : check.columns) {
        // Columns that carry no value at this index are passed over, so the count covers just the
        // values found.
        if (column.voiced && index < column.voiceQuality.size())
            values.push_back(column.voiceQuality[index]);
    }
    const std::string symbol = SymbolOf(check.voiceQualityRows.at(index));
    const std::string count = std::to_string(values.size()) + " voiced columns";
    if (values.empty()) return symbol + ": not in any voiced column; not measured";
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // Both texts are made before MedianInPlace runs, because low and high point into values, which
    // it may reorder.
    const std::string lowText = ShortestNumberText(*low);
    const std::string highText = ShortestNumberText(*high);
    // Compares the printed forms, so a range is never shown with two identical ends.
    if (lowText == highText)
        return symbol + ": " + lowText + " in the table in " + count + "; not measured";
    return symbol + ": " + ShortestNumberText(MedianInPlace(values)) + " in the table (median of " +
           count + "; " + lowText + " to " + highText + "); not measured";
}

}  // namespace larkspur
