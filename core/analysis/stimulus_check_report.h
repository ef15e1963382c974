#pragma once
// The words and numbers of a stimulus check as the user reads them: the per-column table (as
// tab-separated text and as fields), the summary line of each track, and the count of voiced
// columns. The batch tool and the desktop program show the same texts.
//
// Threads: pure functions of the check given; any thread, any number at once. Throws:
// std::bad_alloc at most.

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/stimulus_check.h"

namespace larkspur {

// Said instead of a table when no column is voiced.
inline constexpr const char* kNoVoicedColumnsText = "no voiced columns (av above 10)";

// The table's field names: column, time_ms, voiced, then <track>_table and <track>_measured
// for f0, f1, f2 and f3, then <symbol>_table for each of the check's voiceQualityRows.
std::vector<std::string> CheckTableHeader(const StimulusCheck& check = {});
// Where the 0/1 voiced flag stands among the fields.
inline constexpr std::size_t kCheckVoicedField = 2;
// One column's fields: the column and time, the voiced flag, the asked values in their
// shortest exact form and the measured ones with one decimal, then its voice-quality values.
std::vector<std::string> CheckColumnFields(const CheckedColumn& column);
// The header line and one line per table column, voiced or not, fields separated by tabs.
std::string CheckTableTsv(const StimulusCheck& check);

// "f1: median error 12.3 Hz (1.5 %) over 48 voiced columns; over 10 %: 2 (columns 3, 7)",
// at most 20 columns listed (then ", ..."); "f1: nothing measured in the voiced columns" when
// no voiced column had a measurement. track indexes kCheckedTracks.
std::string CheckSummaryLine(std::size_t track, const TrackErrorSummary& summary);
// "48 voiced columns of 50".
std::string CheckVoicedColumnsText(const StimulusCheck& check);

// The line of voice-quality row `index` of check.voiceQualityRows, over the voiced columns:
// "di: 20 in the table (median of 48 voiced columns; 10 to 30); not measured", or
// "di: 20 in the table in 48 voiced columns; not measured" when it does not change there.
std::string CheckVoiceQualityLine(std::size_t index, const StimulusCheck& check);

}  // namespace larkspur
