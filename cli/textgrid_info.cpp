/*
 * Prints a summary of a TextGrid file to standard output: its format, time span and tier count,
 * then a line per tier. Reading goes through ReadOrExplain, which turns reader errors into
 * InputError, and the helpers format the numbers and count the labels.
 */
#include "textgrid_info.h"

#include <cstdio>
#include <iostream>

#include "commands.h"
#include "document/textgrid_reader.h"
#include "document/whole_file.h"
#include "frontend/command_errors.h"

namespace larkspur::cli {

namespace {

std::string Seconds(double value) {
    char text[64];
    // Fifteen significant digits keep 0.9 as 0.9, where seventeen would show 0.90000000000000002.
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

std::size_t LabelledCount(const TextGridTier& tier) {
    std::size_t n = 0;
    // Only an empty text counts as unlabelled; a label holding a single space is still counted.
    for (const TextGridLabel& label : tier.labels) n += label.text.empty() ? 0 : 1;
    return n;
}

// "tier_2: IntervalTier "phones", 2 intervals (2 labelled), 0-0.9 s"
void PrintTier(std::size_t number, const TextGridTier& tier) {
    const bool intervals = tier.kind == TierKind::Interval;
    std::cout << "tier_" << number << ": " << TierClassName(tier.kind) << " \"" << tier.name
              << "\", " << tier.labels.size() << (intervals ? " intervals" : " points") << " ("
              << LabelledCount(tier) << " labelled), " << Seconds(tier.startS) << "-"
              << Seconds(tier.endS) << " s\n";
}

TextGrid ReadOrExplain(const std::string& path) {
    try {
        return ReadTextGridFile(path);
    } catch (const FileOpenError& e) {
        throw InputError(path, "cannot open: " + e.reason());
    } catch (const LarkspurError& e) {
        throw InputError(path, e.what());
    }
}

}  // namespace

void PrintTextGridInfo(const std::string& path) {
    // The whole file is read before the first line is printed, so a failed read leaves no partial
    // summary.
    const TextGrid grid = ReadOrExplain(path);
    std::cout << "format: TextGrid\n"
              << "start_s: " << Seconds(grid.startS) << "\n"
              << "end_s: " << Seconds(grid.endS) << "\n"
              << "tiers: " << grid.tiers.size() << "\n";
    for (std::size_t t = 0; t < grid.tiers.size(); ++t) PrintTier(t + 1, grid.tiers[t]);
}

}  // namespace larkspur::cli
