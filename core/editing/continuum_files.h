#pragma once
// A continuum's files: every step between two endpoint documents written into one folder as a
// parameter file (and a WAVE file), with a manifest of what each step holds, all or nothing.
// The batch tool's `continuum` and the desktop program's "Make Continuum..." both run these.
//
// Threads: WriteContinuum only reads its endpoints, which must not change meanwhile, and makes its
// steps on plan.workers threads of its own (each with its own document and engine), reporting
// progress on the caller's thread; the other calls work on what they are given. Throws: as stated
// for each call; std::bad_alloc besides.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "common/outcome.h"
#include "editing/continuum.h"

namespace larkspur {

class CLarkspurDoc;
class ProgressSink;

inline constexpr int kMaxContinuumSteps = 10000;

struct ContinuumPlan {
    std::vector<ContinuumParameter> chosen;
    int steps = 0;
    std::string folder;
    std::string prefix = "step";
    bool wav = false;
    // The threads that make steps at once, the caller's among them.
    int workers = 1;
    // Whether files that exist may be replaced. Without it the run never replaces a file, not
    // even one that another run made while this one was writing: it fails then, and leaves
    // the other's files as they are.
    bool replace = false;
};

// "PREFIX_manifest.tsv": each continuum's manifest is named after its prefix, so that continua
// of different prefixes can share a folder.
std::string ContinuumManifestName(const std::string& prefix);

// A prefix is a non-empty file name part without '/' and without control characters (a tab or
// a line end would break the manifest's lines and columns).
bool IsContinuumPrefix(const std::string& prefix);

// "PREFIX_NN": the step number zero-padded to the width of the step count, at least two digits.
std::string ContinuumStepName(const std::string& prefix, int step, int steps);

// Why the plan cannot be made, or Done: a step count outside 2 ... kMaxContinuumSteps, a name
// prefix that is not IsContinuumPrefix, no parameter chosen, a parameter chosen twice, or a scale
// other than hz for a parameter that is not a frequency. The folder is not looked at.
Outcome CheckContinuumPlan(const ContinuumPlan& plan);

// The parameters a user may choose from: those a shows, and those in which some cell of a
// differs from b's, in parameter order.
std::vector<int> OfferedContinuumParameters(const CLarkspurDoc& a, const CLarkspurDoc& b);

// Why the tables of a and b cannot be the endpoints of a continuum, or Done: their shapes differ
// ("A has 40 columns, B has 30"). The table of a recording's document is a table like any
// other; reading a recording file as an endpoint is refused where it is read.
Outcome CheckContinuumEndpoints(const CLarkspurDoc& a, const CLarkspurDoc& b);

// Why the plan's folder cannot take its files, or Done: it is not an existing folder, no file
// can be made in it ("FOLDER cannot be written: Permission denied"), or one of the files would
// be one of `inputs` (the endpoints' files, which must survive the run).
Outcome CheckContinuumFolder(const ContinuumPlan& plan, std::span<const std::string> inputs);

// The paths of every file the plan writes: the manifest, then each step's table and WAVE file.
std::vector<std::string> ContinuumFilePaths(const ContinuumPlan& plan);
// Those of them that exist already.
std::vector<std::string> ExistingContinuumFiles(const ContinuumPlan& plan);

// A parameter file read as an endpoint, with the settings and parameter records of the
// configuration file at configurationPath (the factory ones when it is empty), which it never
// writes back. Throws LarkspurError saying "PATH: why" when the file cannot be read as a table.
std::unique_ptr<CLarkspurDoc> OpenContinuumEndpoint(const std::string& path,
                                                    const std::string& configurationPath);

struct ContinuumWritten {
    int tables = 0;
    int waves = 0;
    // The middle steps' values forced into their limits: the first of each parameter, in step
    // order.
    std::vector<ClampRecord> clamps;
};

// Makes every step of the plan from a copy of a (step 1 is a, the last takes b's values), on
// plan.workers threads with an engine each, and writes the steps' parameter files (in a's
// all-parameters or selected-parameters form), their WAVE files when plan.wav is set, and the
// manifest: one row per step with its files, its fraction, and for each chosen parameter its
// value at the middle column and its mean. Existing files are replaced only when plan.replace is
// set; the files are written as a whole or not at all, and an interrupting signal does not
// split them. Progress goes to `progress` from the caller's thread. The plan and the
// endpoints must have passed the checks above. Throws FileOpenError / FileError when a file
// cannot be written (FileExistsError when one exists and may not be replaced), SynthesisError or
// WaveFileError when a step cannot be synthesized or stored, each naming the file.
ContinuumWritten WriteContinuum(const CLarkspurDoc& a, const CLarkspurDoc& b,
                                const ContinuumPlan& plan, ProgressSink& progress);

}  // namespace larkspur
