// Analyses of a signal (samples and rate, or a file) as the spectrogram, FFT/LPC and tracing
// windows make them, with the settings of a table or configuration, and `trace`.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <filesystem>
#include <memory>
#include <thread>
#include <utility>

#include "analysis/analysis_rate.h"
#include "analysis/analysis_settings.h"
#include "analysis/fft_lpc_comparison.h"
#include "analysis/math_func.h"
#include "analysis/pitch_track.h"
#include "analysis/spectrogram.h"
#include "analysis/tracing.h"
#include "analysis/worker_pool.h"
#include "arguments.h"
#include "bindings.h"
#include "clamp_warnings.h"
#include "document_handle.h"
#include "editing/traced_tracks.h"
#include "frontend/pitch_method_option.h"

namespace py = pybind11;

namespace larkspur::python {

namespace {

using OptionalPath = std::optional<std::filesystem::path>;
using Samples = py::array_t<std::int16_t, py::array::c_style | py::array::forcecast>;

// What an analysis reads: the signal, the settings and the interval (ms per pitch step).
struct AnalysisInput {
    DocumentHandle source;              // the opened file, or the document giving the settings
    // For an array, signal holds a bare pointer into this buffer, so it must not be resized or
    // replaced once ReadInput has set signal.
    std::vector<std::int16_t> samples;  // the caller's samples when given as an array
    SignalView signal;
    Settings settings;
    // A starting value: ReadInput replaces it with the interval of the opened file, of the table
    // or of a new document, and last of all with the caller's own.
    int intervalMs = 10;
    int tableColumns = 0;  // the columns of the table the times refer to; 0 for none
    // Put in front of error messages; a file signal replaces it with its path.
    std::string name = "signal";
};

// No configuration stays nullopt, whereas a configuration given as an empty path is refused.
std::optional<std::string> ConfigText(const OptionalPath& config) {
    if (!config) return std::nullopt;
    return PathArgument(*config, "config");
}

// The names are matched exactly, case included. Without a name the result is nullopt, so that no
// method is forced on the settings.
std::optional<int> PitchMethodCode(const std::optional<std::string>& method) {
    if (!method) return std::nullopt;
    if (*method == "cepstral") return 0;
    if (*method == "autocorrelation") return 1;
    throw ModuleError("pitch_method is cepstral or autocorrelation, not '" + *method + "'");
}

// A file is analysed as larkspur-cli analyze does: a recording as read, a parameter file as
// synthesized. An array is analysed at the given rate.
std::unique_ptr<AnalysisInput> ReadInput(const py::object& signal, std::optional<double> rate,
                                         const DocumentHandle* table, const OptionalPath& config,
                                         const std::optional<std::string>& pitchMethod,
                                         std::optional<int> intervalMs) {
    auto input = std::make_unique<AnalysisInput>();
    // The method name and the configuration path are checked before the signal is touched, so a
    // misspelt method fails without a file being read or synthesized.
    const std::optional<int> method = PitchMethodCode(pitchMethod);
    const std::optional<std::string> settings = ConfigText(config);
    // Text and path objects name a file; whatever else is passed is treated as an array.
    if (py::isinstance<py::str>(signal) || py::hasattr(signal, "__fspath__")) {
        const auto path = PathArgument(signal.cast<std::filesystem::path>(), "signal");
        input->name = path;
        // Opening and synthesizing can take long, so other Python threads may run meanwhile. The
        // release lasts to the end of this branch, and nothing in it may touch a Python object.
        py::gil_scoped_release release;
        input->source.batch = Guarded([&] { return frontend::OpenDocument(path, settings); });
        CLarkspurDoc& doc = input->source.doc();
        // A document without a recording has to be synthesized before its current channel is read
        // below.
        if (!doc.audioLoaded) Guarded([&] { frontend::SynthesizeTable(doc, path); });
        const CChannels& channel = doc.audioLoaded ? doc.recordingChannel : doc.currentChannel;
        input->signal = SignalView::Of(channel);
        input->intervalMs = channel.intervalMs;
        // Taken from the file for now; a table passed by the caller overrides the settings and the
        // column count further down, but not this interval.
        input->settings = doc.settings;
        input->tableColumns = doc.table.ColumnCount();
    } else {
        // Written as a negated comparison so that a NaN rate is refused along with zero and
        // negative ones. A file brings its own rate, and the argument is not looked at there.
        if (!rate || !(*rate > 0)) throw ModuleError("an array signal needs its rate above 0 Hz");
        const Samples array = signal.cast<Samples>();
        if (array.ndim() != 1) throw ModuleError("the signal must be a one-dimensional array");
        // The samples are copied because the analyses run with the GIL released, when another
        // Python thread could change or free the caller's array.
        input->samples.assign(array.data(), array.data() + array.size());
        // The pointer is taken after the copy has filled the vector, since assign may move its
        // storage.
        input->signal.samples = input->samples.data();
        input->signal.held = input->samples.size();
        input->signal.sampleCount = static_cast<double>(input->samples.size());
        input->signal.sampleRate = *rate;
        // With neither file nor table, a new document built from the configuration supplies the
        // settings, the interval and the columns.
        if (!table) {
            input->source.batch = Guarded([&] { return frontend::NewDocument(settings); });
            input->settings = input->source.doc().settings;
            input->intervalMs = input->source.doc().currentChannel.intervalMs;
            input->tableColumns = input->source.doc().table.ColumnCount();
        }
    }
    if (table) {
        // The table gives its settings and columns, and an array its interval (a file keeps
        // its own), read in the table's turn.
        const TableTurn turn(table->turns);
        // A copy, so the pitch method applied below changes this analysis and leaves the table's
        // own settings alone.
        input->settings = table->doc().settings;
        input->tableColumns = table->doc().table.ColumnCount();
        // source is still empty here just when the signal is an array and a table was given; an
        // opened file has already set its interval.
        if (!input->source.batch.doc) input->intervalMs = table->doc().currentChannel.intervalMs;
    }
    // An interval named by the caller comes last and so wins over the file's, the table's and the
    // new document's.
    if (intervalMs) input->intervalMs = *intervalMs;
    // Applied after the settings have their final source; done earlier, the table's settings would
    // overwrite it.
    frontend::ApplyPitchMethod(method, input->settings);
    // This also covers the rate read from a file, and it matters because the time calculations
    // below divide by the rate.
    if (input->signal.sampleRate <= 0) throw ModuleError(input->name + ": the sample rate is 0");
    return input;
}

template <typename T>
py::array_t<T> ToArray(const std::vector<T>& values) {
    // Creates a new numpy array that owns its data, so the vector may go away afterwards. The GIL
    // must be held, which is why the callers convert after their measuring block has ended.
    py::array_t<T> array(static_cast<py::ssize_t>(values.size()));
    std::copy(values.begin(), values.end(), array.mutable_data());
    return array;
}

py::tuple PitchTrackOf(const AnalysisInput& input, WorkerPool& workers) {
    PitchOptions options = PitchOptionsFrom(input.settings);
    // options borrows the pool by address; the function registered with Python keeps it alive
    // during the call.
    options.pool = &workers;
    PitchTrack track;
    // The lambda is called on the spot, which limits the GIL release to the measurement. The lock
    // is held again before the failure message or the arrays are made.
    const Outcome made = [&] {
        py::gil_scoped_release release;
        return Guarded([&] {
            return MeasurePitchTrack(AnalysisSignal(input.signal, &workers), input.intervalMs,
                                     options, PitchRules::SpectrogramPane, track, nullptr);
        });
    }();
    if (!made) throw ModuleError(input.name + ": " + made.message());
    // Each time is the step number times the interval: at 10 ms per step, step 3 is at 30 ms.
    std::vector<double> times(track.f0.size());
    for (std::size_t i = 0; i < times.size(); ++i)
        times[i] = static_cast<double>(i) * input.intervalMs;
    return py::make_tuple(ToArray(times), ToArray(track.f0));
}

Spectrogram SpectrogramOf(const AnalysisInput& input, int width, int height, bool formants,
                          WorkerPool& workers) {
    SpectrogramOptions options = SpectrogramOptionsFrom(input.settings);
    options.pool = &workers;
    // The flag can turn formants on but not off: when it is false, the choice in the settings
    // stands.
    if (formants) options.showFormants = true;
    // The picture has its own row count, derived from the pane height, so a positive height can
    // still leave no rows and is refused below.
    const int rows = SpectrogramRows(height);
    if (width <= 0 || rows <= 0) throw ModuleError("width and height leave no spectrogram");
    // Widened before multiplying, because 100000 x 100000 would overflow an int and could slip
    // under the limit. A pane of 5000 x 5000 is just allowed.
    if (static_cast<long long>(width) * height > 25'000'000) {
        throw ModuleError("width x height must be at most 25000000");
    }
    Spectrogram picture;
    const Outcome made = [&] {
        py::gil_scoped_release release;
        return Guarded([&] {
            return MeasureSpectrogram(AnalysisSignal(input.signal, &workers), options, width, rows,
                                      picture, nullptr);
        });
    }();
    if (!made) throw ModuleError(input.name + ": " + made.message());
    return picture;
}

// Spreads the signal's length evenly over the columns and gives the left edge of each. For
// example, 22050 samples at 11025 Hz last 2000 ms; over 1000 columns that is 2 ms each, so column
// 3 is at 6 ms. sampleCount is a double, so no division here truncates.
std::vector<double> ColumnTimes(const AnalysisInput& input, int columns) {
    const double msPerColumn = input.signal.sampleCount / columns / input.signal.sampleRate * 1000;
    std::vector<double> times(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) times[static_cast<std::size_t>(c)] = c * msPerColumn;
    return times;
}

py::tuple FormantTracksOf(const AnalysisInput& input, int width, int height, WorkerPool& workers) {
    // Formants are asked for explicitly, so the tracks do not depend on whether the settings show
    // them.
    const Spectrogram picture = SpectrogramOf(input, width, height, true, workers);
    py::array_t<std::int16_t> tracks({static_cast<py::ssize_t>(picture.columns), py::ssize_t{5}});
    // The unchecked accessor does no bounds checks, so the loops must stay within the shape given
    // above: the picture's columns by 5.
    auto out = tracks.mutable_unchecked<2>();
    for (int c = 0; c < picture.columns; ++c) {
        for (int k = 0; k < 5; ++k)
            out(c, k) = picture.formants[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)];
    }
    return py::make_tuple(ToArray(ColumnTimes(input, picture.columns)), tracks);
}

py::tuple SpectrogramLevelsOf(const AnalysisInput& input, int width, int height,
                              WorkerPool& workers) {
    const Spectrogram picture = SpectrogramOf(input, width, height, false, workers);
    py::array_t<double> levels(
        {static_cast<py::ssize_t>(picture.columns), static_cast<py::ssize_t>(picture.rows)});
    // A flat copy into a row-major array: element (c, r) comes from levels[c * rows + r]. The
    // picture must therefore keep all rows of one column together, in column order, and hold no
    // more than columns x rows values.
    std::copy(picture.levels.begin(), picture.levels.end(), levels.mutable_data());
    const int range = SpectrogramOptionsFrom(input.settings).frequencyRangeHz;
    std::vector<double> frequencies(static_cast<std::size_t>(picture.rows));
    for (int r = 0; r < picture.rows; ++r) {
        // The product is formed in double before the division, so nothing truncates: with a range
        // of 5000 Hz and 250 rows, row 10 is at 200 Hz. Row 0 is at 0 Hz and the last row lies one
        // step below the range.
        frequencies[static_cast<std::size_t>(r)] = static_cast<double>(r) * range / picture.rows;
    }
    return py::make_tuple(ToArray(ColumnTimes(input, picture.columns)), ToArray(frequencies),
                          levels);
}

// The FFT/LPC comparison curves of the frame starting at timeMs, or at a table column's start.
py::tuple SpectrumOf(const AnalysisInput& input, std::optional<double> timeMs,
                     std::optional<int> column, int columnCount, int points) {
    if (points <= 0 || points > 1000000) throw ModuleError("points must be 1 to 1000000");
    const double lengthMs = input.signal.sampleCount / input.signal.sampleRate * 1000;
    double start = 0;
    // A column takes precedence: when both are given, the time is neither used nor checked. With
    // neither, the frame starts at 0 ms.
    if (column) {
        if (*column < 0 || *column >= columnCount) {
            throw ModuleError("column " + std::to_string(*column) + " is outside the table (" +
                              std::to_string(columnCount) + " columns)");
        }
        start = ComparisonStartSample(input.signal.sampleCount, columnCount, *column);
    } else {
        const double ms = timeMs.value_or(0);
        // The negated comparison refuses NaN as well as negative times.
        if (!(ms >= 0)) throw ModuleError("time_ms must be 0 or more, not " + NumberText(ms));
        // A time exactly at the end passes this test; anything later is refused.
        if (ms > lengthMs) {
            throw ModuleError(input.name + ": time_ms " + NumberText(ms) +
                              " is past the end of the signal (" + NumberText(lengthMs) + " ms)");
        }
        // Milliseconds to a sample position: 250 ms at 8000 Hz is sample 2000. The result may be
        // fractional and is passed on unrounded.
        start = ms * input.signal.sampleRate / 1000;
    }
    const ComparisonOptions options = ComparisonOptionsFrom(input.settings);
    SpectrumCurve fft, lpc;
    {
        // The block ends before the checks and the arrays below, so the GIL is back when Python
        // objects are made. The curves are moved out to the outer variables to survive it.
        py::gil_scoped_release release;
        Guarded([&] {
            ComparisonCurves curves = MeasureComparisonCurves(input.signal, start, options, points);
            fft = std::move(curves.fft);
            lpc = std::move(curves.lpc);
        });
    }
    // Both curves are needed, so one that is not ready fails the whole call instead of returning a
    // partial result.
    if (!fft.ready || !lpc.ready)
        throw ModuleError(input.name + ": the FFT/LPC options do not give a spectrum");
    std::vector<double> frequencies(static_cast<std::size_t>(points));
    for (int j = 0; j < points; ++j) {
        // The same spacing as the spectrogram's rows: 1000 points over 5000 Hz are 5 Hz apart and
        // end at 4995 Hz, not at 5000.
        frequencies[static_cast<std::size_t>(j)] =
            static_cast<double>(j) * options.frequencyRangeHz / points;
    }
    return py::make_tuple(ToArray(frequencies), ToArray(fft.values), ToArray(lpc.values));
}

// Traces a recording into its table as the tracing pane's Enter All Data (or Copy Synthesis)
// does for a pane of width x height pixels, as larkspur-cli trace does.
DocumentHandle Trace(const std::filesystem::path& recording, int width, int height, bool copy,
                     const std::optional<std::string>& pitchMethod, const OptionalPath& config,
                     WorkerPool& workers) {
    // All arguments are checked before the recording is opened, so a wrong one costs no file
    // access.
    const std::optional<int> method = PitchMethodCode(pitchMethod);
    if (width <= 0 || height <= 0) throw ModuleError("width and height must be 1 or more");
    // The limit itself is excluded, and it applies on top of the limit on the area below.
    if (width >= kMaximumTraceWidth)
        throw ModuleError("width must be below " + std::to_string(kMaximumTraceWidth));
    if (static_cast<long long>(width) * height > 25'000'000)
        throw ModuleError("width x height must be at most 25000000");
    const std::string path = PathArgument(recording, "recording");
    const std::optional<std::string> settings = ConfigText(config);
    // Released for the rest of the function, errors included, so the code below works with C++
    // values alone. The GIL is taken again when the function is left.
    py::gil_scoped_release release;
    // The traced table is handed to Python, which may undo back to the table before the trace.
    DocumentHandle handle{
        Guarded([&] { return frontend::OpenDocument(path, settings, UndoSnapshot::Recorded); })};
    CLarkspurDoc& doc = handle.doc();
    // Set before SetUpTracing, which receives the document and with it these settings.
    frontend::ApplyPitchMethod(method, doc.settings);
    // A parameter file opens without complaint but carries no recording, so it is turned away
    // here.
    if (!doc.audioLoaded) throw ModuleError(path + ": is not a WAVE recording");
    if (doc.table.ColumnCount() == 0) {
        throw ModuleError(path + ": is too short to trace (a table needs at least 10 ms)");
    }
    TracingAnalysis analysis;
    // A false result means that the height is too small for the tracing bands, and analysis must
    // not be used then.
    if (!Guarded([&] { return SetUpTracing(doc, width, height, analysis, 0, &workers); })) {
        throw ModuleError("height " + std::to_string(height) + " leaves no room for the bands");
    }
    if (!analysis.spectrogram.ready)
        throw ModuleError(path + ": no spectrogram can be computed with these options");
    TrackSlots slots;
    // The slots are sized to the table's columns first, and then loaded with what the table
    // already holds before the trace is entered.
    slots.Reset(doc.table.ColumnCount());
    LoadSlotsFromTable(doc.table, slots);
    const EnterAllDataOutcome outcome = Guarded([&] {
        return copy ? CopySynthesis(doc, analysis, slots) : EnterAllData(doc, analysis, slots);
    });
    // The message names the configuration file when one was given, since the settings came from
    // there, and the recording otherwise.
    if (outcome == EnterAllDataOutcome::FormantTrackingOff) {
        throw ModuleError((config ? config->string() : path) + ": " + kFormantTrackingOffMessage);
    }
    return handle;
}

}  // namespace

// Registers the five functions with Python. The argument objects made here are shared between
// them, which keeps names and defaults alike, and their order in each def must match the order of
// the lambda's parameters.
void BindAnalysis(py::module_& m) {
    const auto signal = py::arg("signal");
    const auto rate = py::arg("rate") = py::none();
    // A null pointer appears in Python as None, and ReadInput takes it to mean that no table was
    // given.
    const auto table = py::arg("table") = static_cast<const DocumentHandle*>(nullptr);
    const auto config = py::arg("config") = py::none();
    const auto pitchMethod = py::arg("pitch_method") = py::none();
    const char* signalDoc =
        " signal is a file (a WAVE recording, or a parameter file, which is synthesized) or a "
        "numpy int16 array with its rate; the settings are the table's, the configuration "
        "file's, the opened file's or the factory's.";
    // The analyses share one set of threads, kept by the functions that use it; Python threads
    // analysing at once share it too.
    const auto workers =
        std::make_shared<WorkerPool>(static_cast<int>(std::thread::hardware_concurrency()) - 1);
    // The joined description is a temporary that lasts until this def call ends, which is enough
    // because pybind11 keeps its own copy.
    m.def(
        "pitch_track",
        [workers](const py::object& s, std::optional<double> r, const DocumentHandle* t,
                  const OptionalPath& c, const std::optional<std::string>& p,
                  std::optional<int> interval) {
            // The input made by ReadInput lives until the whole expression is finished, so the
            // signal it owns outlasts the measurement.
            return PitchTrackOf(*ReadInput(s, r, t, c, p, interval), *workers);
        },
        signal, rate, table, config, pitchMethod, py::arg("interval_ms") = py::none(),
        (std::string("The pitch track, one step per interval: (times_ms, f0_hz), 0 = unvoiced.") +
         signalDoc)
            .c_str());
    m.def(
        "formant_tracks",
        [workers](const py::object& s, std::optional<double> r, const DocumentHandle* t,
                  const OptionalPath& c, int w, int h) {
            // There is no pitch method or interval argument here, so the settings and the interval
            // stay as their source gave them. The pane size is checked after the signal has been
            // read.
            return FormantTracksOf(*ReadInput(s, r, t, c, std::nullopt, std::nullopt), w, h,
                                   *workers);
        },
        signal, rate, table, config, py::arg("width") = 1200, py::arg("height") = 700,
        (std::string("The five formant tracks of a spectrogram pane of width x height pixels: "
                     "(times_ms, int16 array of columns x 5 in Hz, 0 = none).") +
         signalDoc)
            .c_str());
    m.def(
        "spectrogram",
        [workers](const py::object& s, std::optional<double> r, const DocumentHandle* t,
                  const OptionalPath& c, int w, int h) {
            return SpectrogramLevelsOf(*ReadInput(s, r, t, c, std::nullopt, std::nullopt), w, h,
                                       *workers);
        },
        signal, rate, table, config, py::arg("width") = 1200, py::arg("height") = 700,
        (std::string("The spectrogram levels of a pane of width x height pixels: (times_ms, "
                     "frequencies_hz, levels in dB above the floor as columns x rows).") +
         signalDoc)
            .c_str());
    // Unlike the other analyses this one captures no workers, as the comparison curves are
    // measured without the pool.
    m.def(
        "spectrum",
        [](const py::object& s, std::optional<double> r, const DocumentHandle* t,
           const OptionalPath& c, std::optional<double> timeMs, std::optional<int> column,
           int points) {
            // Held in a variable because two arguments of the next call read it: the signal itself
            // and the column count that a column argument is checked against.
            auto input = ReadInput(s, r, t, c, std::nullopt, std::nullopt);
            return SpectrumOf(*input, timeMs, column, input->tableColumns, points);
        },
        signal, rate, table, config, py::arg("time_ms") = py::none(),
        py::arg("column") = py::none(), py::arg("points") = 1000,
        (std::string("The FFT and LPC comparison curves of the frame at time_ms, or at a table "
                     "column: (frequencies_hz, fft_db, lpc_db).") +
         signalDoc)
            .c_str());
    m.def(
        "trace",
        [workers](const std::filesystem::path& recording, int width, int height, bool copy,
                  const std::optional<std::string>& pitchMethod, const OptionalPath& config) {
            DocumentHandle handle =
                Trace(recording, width, height, copy, pitchMethod, config, *workers);
            // Called after Trace has returned, when the GIL is held again, and before the handle
            // goes to the caller.
            WarnClamps(handle);
            return handle;
        },
        py::arg("recording"), py::arg("width") = 1200, py::arg("height") = 700,
        py::arg("copy") = false, pitchMethod, config,
        "Traces a WAVE recording's formants, F0 and amplitudes into a new table, as larkspur-cli "
        "trace does (copy=True: as Copy Synthesis, with the source amplitudes).");
}

}  // namespace larkspur::python
