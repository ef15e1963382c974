// larkspur-cli analyze IN [--width W --height H] [--pitch OUT.tsv] [--formants OUT.tsv]
//   [--spectrogram OUT.tsv] [--spectrum MS OUT.tsv [--points N]]
//   [--pitch-method cepstral|autocorrelation]: analyse a recording, or the
// synthesis of a parameter file, as the spectrogram and FFT/LPC windows do.
#include "cmd_analyze.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "analysis/analysis_rate.h"
#include "analysis/analysis_settings.h"
#include "analysis/fft_lpc_comparison.h"
#include "analysis/math_func.h"
#include "analysis/parallel_range.h"
#include "analysis/pitch_track.h"
#include "analysis/spectrogram.h"
#include "analysis/worker_pool.h"
#include "clamp_report.h"
#include "frontend/arg_reader.h"
#include "frontend/batch_document.h"
#include "frontend/command_errors.h"
#include "frontend/document_factory.h"
#include "frontend/file_plan.h"
#include "frontend/pitch_method_option.h"
#include "output_set.h"
#include "tsv_writer.h"

namespace larkspur::cli {

namespace {

constexpr const char* kUsage =
    "usage: analyze IN [--width W --height H] [--pitch OUT.tsv] [--formants OUT.tsv] "
    "[--spectrogram OUT.tsv] [--spectrum MS OUT.tsv [--points N]] "
    "[--pitch-method cepstral|autocorrelation] [--config FILE]";

// A pane of this many pixels holds a spectrogram of 200 MB.
constexpr long long kMaxPaneCells = 25'000'000;

// An empty path means that table was not asked for; ReadRequest lets a request through only when
// at least one path is set. spectrumMs has a meaning only together with spectrumPath.
struct AnalyzeRequest {
    std::string input;
    int width = 1200;
    int height = 700;
    std::string pitchPath, formantsPath, spectrogramPath, spectrumPath;
    double spectrumMs = -1;
    int points = 1000;
    std::optional<int> pitchMethod;
};

// The whole text has to be a number: "12ms" stops from_chars before the end and is refused, as is
// an empty text. The isfinite test is needed because from_chars accepts "inf" and "nan", and a NaN
// would pass the test for negative values.
double ParseMilliseconds(const std::string& text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value) || value < 0) {
        throw UsageError("--spectrum needs a time in ms of 0 or more, not '" + text + "'");
    }
    return value;
}

// "--spectrum MS OUT.tsv" takes two values.
void TakeSpectrumOption(Args& args, AnalyzeRequest& request) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--spectrum") continue;
        // With --spectrum at index 3, the time is at 4 and the file at 5, so args needs at least 6
        // entries.
        if (i + 2 >= args.size()) throw UsageError("--spectrum needs a time in ms and a file");
        request.spectrumMs = ParseMilliseconds(args[i + 1]);
        request.spectrumPath = args[i + 2];
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i + 3));
        // The erase moved the next argument to index i, so i steps back to have it looked at too.
        // At i = 0 the unsigned value wraps around and the loop's ++i brings it back to 0. When
        // the option is repeated, the last one wins.
        --i;
    }
}

AnalyzeRequest ReadRequest(Args& args) {
    AnalyzeRequest request;
    // Runs ahead of RejectUnknownOptions and of the count of what is left, since TakeOption yields
    // one value and this option has two.
    TakeSpectrumOption(args, request);
    // An omitted option gets the default given here as text, not the initializer in
    // AnalyzeRequest, so a new default has to be set in both places.
    request.width = ParsePositive(TakeOption(args, "--width", "1200"), "--width");
    request.height = ParsePositive(TakeOption(args, "--height", "700"), "--height");
    request.points = ParsePositive(TakeOption(args, "--points", "1000"), "--points");
    request.pitchPath = TakeOption(args, "--pitch");
    request.formantsPath = TakeOption(args, "--formants");
    request.spectrogramPath = TakeOption(args, "--spectrogram");
    request.pitchMethod = TakePitchMethodOption(args);
    RejectUnknownOptions(args);
    if (args.size() != 1) throw UsageError(kUsage);
    request.input = args[0];
    if (request.pitchPath.empty() && request.formantsPath.empty() &&
        request.spectrogramPath.empty() && request.spectrumPath.empty()) {
        throw UsageError("nothing to write: give --pitch, --formants, --spectrogram or --spectrum");
    }
    // Widened before multiplying, since a width and height of 100000 each would overflow an int.
    // The default of 1200 x 700 comes to 840,000 cells.
    if (static_cast<long long>(request.width) * request.height > kMaxPaneCells) {
        throw UsageError("--width x --height must be at most " + std::to_string(kMaxPaneCells));
    }
    if (request.points > 1000000) throw UsageError("--points must be at most 1000000");
    return request;
}

// Every output is computed before any is written, so a failure leaves no file behind.
struct PendingOutput {
    std::string path;
    std::vector<TsvText> parts;  // the file's text, one part after the other
};
using PendingOutputs = std::vector<PendingOutput>;

// The analysed channel: the recording of a WAVE file, or the synthesis of a parameter file.
const CChannels& AnalysedChannel(BatchDocument& batch, const std::string& input) {
    CLarkspurDoc& doc = *batch.doc;
    if (doc.audioLoaded) return doc.recordingChannel;
    SynthesizeTable(batch, input);
    return doc.currentChannel;
}

// The spectrogram's levels, a line per column, formatted in blocks of columns side by side (a
// pane's 770,000 values took longer to format than to compute): the blocks are the file's
// parts, in column order.
std::vector<TsvText> SpectrogramText(const Spectrogram& picture, WorkerPool& workers) {
    constexpr int kColumnsPerBlock = 32;
    // More threads than this gain nothing: they wait for each other's first touch of memory.
    constexpr int kMostThreads = 8;
    const int blocks = (picture.columns + kColumnsPerBlock - 1) / kColumnsPerBlock;
    std::vector<TsvText> parts(static_cast<std::size_t>(blocks), TsvText(""));
    // A level takes 7 to 8 characters with its tab.
    const std::size_t blockBytes = static_cast<std::size_t>(kColumnsPerBlock) *
                                   (static_cast<std::size_t>(picture.rows) * 8 + 1);
    const auto formatBlock = [&](int, int block) {
        TsvText& text = parts[static_cast<std::size_t>(block)];
        text.Reserve(blockBytes);
        const int end = std::min(picture.columns, (block + 1) * kColumnsPerBlock);
        for (int c = block * kColumnsPerBlock; c < end; ++c) {
            const std::size_t rows = static_cast<std::size_t>(picture.rows);
            text.AddFixedValues(std::span(picture.Column(c), rows), 3);
            text.EndLine();
        }
        return true;
    };
    const int threads = std::clamp(workers.Capacity() + 1, 1, std::min(kMostThreads, blocks));
    ForEachIndex(blocks, threads, formatBlock, {}, &workers);
    return parts;
}

void AddSpectrogramOutputs(const AnalyzeRequest& request, const CLarkspurDoc& doc,
                           const AnalysisSignal& analysis, WorkerPool& workers,
                           PendingOutputs& outputs) {
    const SignalView& signal = analysis.Original();
    SpectrogramOptions options = SpectrogramOptionsFrom(doc.settings);
    options.pool = &workers;
    // A formant file is only meaningful with formant tracking on.
    if (!request.formantsPath.empty()) options.showFormants = true;
    const int rows = SpectrogramRows(request.height);
    if (rows <= 0) throw UsageError("--height leaves no spectrogram rows");
    Spectrogram picture;
    if (const Outcome made =
            MeasureSpectrogram(analysis, options, request.width, rows, picture, nullptr);
        !made) {
        throw InputError(request.input, made.message());
    }
    if (!request.formantsPath.empty()) {
        TsvText text("time_ms\tf1\tf2\tf3\tf4\tf5");
        const double msPerColumn = signal.sampleCount / picture.columns / signal.sampleRate * 1000;
        for (int c = 0; c < picture.columns; ++c) {
            text.Add(c * msPerColumn);
            for (std::int16_t f : picture.formants[static_cast<std::size_t>(c)]) text.Add(f);
            text.EndLine();
        }
        outputs.push_back({request.formantsPath, {}});
        outputs.back().parts.push_back(std::move(text));
    }
    if (!request.spectrogramPath.empty()) {
        outputs.push_back({request.spectrogramPath, SpectrogramText(picture, workers)});
    }
}

void AddPitchOutput(const AnalyzeRequest& request, const CLarkspurDoc& doc,
                    const CChannels& channel, const AnalysisSignal& analysis, WorkerPool& workers,
                    PendingOutputs& outputs) {
    PitchOptions options = PitchOptionsFrom(doc.settings);
    options.pool = &workers;
    PitchTrack track;
    if (const Outcome made = MeasurePitchTrack(analysis, channel.intervalMs, options,
                                               PitchRules::SpectrogramPane, track, nullptr);
        !made) {
        throw InputError(request.input, made.message());
    }
    TsvText text("time_ms\tf0_hz");
    for (std::size_t i = 0; i < track.f0.size(); ++i) {
        text.Add(static_cast<double>(i) * channel.intervalMs).Add(track.f0[i]);
        text.EndLine();
    }
    outputs.push_back({request.pitchPath, {}});
    outputs.back().parts.push_back(std::move(text));
}

void AddSpectrumOutput(const AnalyzeRequest& request, const CLarkspurDoc& doc,
                       const SignalView& signal, PendingOutputs& outputs) {
    const double lengthMs = signal.sampleCount / signal.sampleRate * 1000;
    if (request.spectrumMs > lengthMs) {
        throw InputError(request.input, "the --spectrum time is past the end of the signal");
    }
    const ComparisonOptions options = ComparisonOptionsFrom(doc.settings);
    const double start = request.spectrumMs * signal.sampleRate / 1000;
    const auto [fft, lpc] = MeasureComparisonCurves(signal, start, options, request.points);
    if (!fft.ready || !lpc.ready) {
        throw InputError(request.input, "the FFT/LPC options do not give a spectrum");
    }
    TsvText text("freq_hz\tfft_db\tlpc_db");
    for (int j = 0; j < request.points; ++j) {
        const auto i = static_cast<std::size_t>(j);
        text.Add(static_cast<double>(j) * options.frequencyRangeHz / request.points);
        text.AddFixed(fft.values[i], 3).AddFixed(lpc.values[i], 3);
        text.EndLine();
    }
    outputs.push_back({request.spectrumPath, {}});
    outputs.back().parts.push_back(std::move(text));
}

}  // namespace

int RunAnalyze(const Args& arguments) {
    Args args = arguments;
    const auto config = TakeConfigOption(args);
    const AnalyzeRequest request = ReadRequest(args);

    FilePlan plan;
    plan.Read(request.input).ReadConfiguration(config ? &*config : nullptr);
    for (const std::string* path : {&request.spectrogramPath, &request.formantsPath,
                                    &request.pitchPath, &request.spectrumPath}) {
        if (!path->empty()) plan.Write(*path);
    }
    plan.Check();

    // Nothing here edits the table: a parameter file is read straight into frames.
    BatchDocument batch = OpenForSynthesis(request.input, config);
    CLarkspurDoc& doc = *batch.doc;
    ReportClamps(request.input, doc);
    ApplyPitchMethod(request.pitchMethod, doc.settings);
    const CChannels& channel = AnalysedChannel(batch, request.input);
    const SignalView signal = SignalView::Of(channel);
    if (signal.sampleRate <= 0) throw InputError(request.input, "the sample rate is 0");
    // The analyses share one set of threads, besides this one, started when first needed.
    WorkerPool workers(static_cast<int>(std::thread::hardware_concurrency()) - 1);
    const AnalysisSignal analysis(signal, &workers);
    // The pitch track is measured beside the spectrogram, on the same threads, so that the
    // steps of each that run on one thread overlap the other's work. A failure of the
    // spectrogram is still told before one of the pitch track.
    std::future<PendingOutputs> pitch;
    if (!request.pitchPath.empty()) {
        pitch = std::async(std::launch::async, [&] {
            PendingOutputs pitchOutput;
            AddPitchOutput(request, doc, channel, analysis, workers, pitchOutput);
            return pitchOutput;
        });
    }
    PendingOutputs outputs;
    if (!request.formantsPath.empty() || !request.spectrogramPath.empty()) {
        AddSpectrogramOutputs(request, doc, analysis, workers, outputs);
    }
    if (pitch.valid()) {
        for (PendingOutput& output : pitch.get()) outputs.push_back(std::move(output));
    }
    if (!request.spectrumPath.empty()) AddSpectrumOutput(request, doc, signal, outputs);
    OutputSet files;
    for (const PendingOutput& output : outputs) {
        std::vector<std::string_view> parts;
        for (const TsvText& part : output.parts) parts.emplace_back(part.Text());
        files.Add(output.path, parts);
    }
    files.Commit();
    return 0;
}

}  // namespace larkspur::cli
