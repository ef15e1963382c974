// Synthesis of a table and WAVE files, as `larkspur-cli synth` makes and writes them.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "arguments.h"
#include "audio/wave_file.h"
#include "bindings.h"
#include "document_handle.h"
#include "table_turn.h"

namespace py = pybind11;

namespace larkspur::python {

namespace {

// The samples a WAVE file of the channel holds, and its whole-number rate.
py::tuple ChannelSamples(const CChannels& channel) {
    // Both the declared sample count and the buffer's capacity go into the count, and it is
    // settled before the array is made because it fixes the array's length.
    const std::size_t count = Guarded(
        [&] { return WaveSamplesToWrite(channel.sampleCount, channel.samples.SampleCapacity()); });
    // The array and its data pointer are obtained while the interpreter lock is still held, as
    // both use Python objects; the copy below then touches plain memory only.
    py::array_t<std::int16_t> samples(static_cast<py::ssize_t>(count));
    std::int16_t* into = samples.mutable_data();
    {
        // The copy touches the new array's pages for the first time: other threads run
        // meanwhile, so that many syntheses at once are not held up by each other's copies.
        py::gil_scoped_release release;
        std::copy_n(channel.samples.data(), count, into);
    }
    return py::make_tuple(samples, static_cast<int>(channel.sampleRate));
}

// exactPitch, when given, holds for this synthesis only; otherwise the table's configuration
// decides.
py::tuple Synthesize(DocumentHandle& handle, std::optional<bool> exactPitch) {
    // The turn is held until return, so the channel copied out at the end is this call's result.
    // It is declared outside the inner block, which means the interpreter lock is back before the
    // turn is given up.
    const TableTurn turn(handle.turns);
    {
        py::gil_scoped_release release;
        // SynthesizeTable gets no pitch argument, so the override is written into the document
        // itself and has to be undone afterwards. With 1 configured, False makes it 0 for the
        // synthesis and then 1 again; None leaves it alone.
        std::int32_t& setting = handle.doc().settings.exactPitchPeriods;
        const std::int32_t configured = setting;
        if (exactPitch) setting = *exactPitch ? 1 : 0;
        try {
            Guarded([&] { frontend::SynthesizeTable(handle.doc(), "table"); });
        } catch (...) {
            // A failed synthesis must not leave the override in the table. Catching everything
            // also covers bad_alloc, which Guarded passes on unchanged.
            setting = configured;
            throw;
        }
        setting = configured;
    }
    return ChannelSamples(handle.doc().currentChannel);
}

// The tables side by side in the engine's batch path: for each, what synthesize gives. A table
// given twice is synthesized once.
py::list SynthesizeMany(const std::vector<DocumentHandle*>& handles,
                        std::optional<bool> exactPitch) {
    // Keeps the order of first appearance: [A, B, A] becomes [A, B]. A repeated table would
    // otherwise have its turn taken twice by one call.
    std::vector<DocumentHandle*> distinct;
    for (DocumentHandle* handle : handles) {
        // pybind11 passes None as a null pointer, so it is refused before anything is dereferenced
        // or any turn is taken.
        if (handle == nullptr) throw ModuleError("synthesize_many takes tables, not None");
        if (std::find(distinct.begin(), distinct.end(), handle) == distinct.end()) {
            distinct.push_back(handle);
        }
    }
    // Every table's turn for the whole call, results included, taken in one order (by address)
    // so that two calls sharing tables cannot each hold one the other waits for.
    std::vector<DocumentHandle*> byAddress = distinct;
    // std::less orders unrelated pointers consistently, which the plain < operator does not
    // promise.
    std::sort(byAddress.begin(), byAddress.end(), std::less<DocumentHandle*>());
    std::list<TableTurn> turns;
    for (DocumentHandle* handle : byAddress) turns.emplace_back(handle->turns);
    std::vector<CLarkspurDoc*> docs;
    // Built from distinct, not byAddress; the index i below ties docs, configured and failures
    // together.
    for (DocumentHandle* handle : distinct) docs.push_back(&handle->doc());
    std::vector<std::exception_ptr> failures;
    {
        py::gil_scoped_release release;
        std::vector<std::int32_t> configured;
        for (CLarkspurDoc* doc : docs) {
            configured.push_back(doc->settings.exactPitchPeriods);
            if (exactPitch) doc->settings.exactPitchPeriods = *exactPitch ? 1 : 0;
        }
        const std::vector<std::string> names(docs.size(), "table");
        failures = frontend::SynthesizeTables(docs, names);
        for (std::size_t i = 0; i < docs.size(); ++i) {
            docs[i]->settings.exactPitchPeriods = configured[i];
        }
    }
    // A slot is null where the synthesis worked. The first failure in this order ends the call, so
    // no partial list is returned.
    for (std::size_t i = 0; i < docs.size(); ++i) {
        if (!failures[i]) continue;
        try {
            std::rethrow_exception(failures[i]);
        } catch (const std::exception& e) {
            // The caller's list is searched, since i counts distinct tables: in [A, A, B] a
            // failing B has i = 1 but is reported as table 2, counted from 0.
            const auto at = std::find_if(handles.begin(), handles.end(),
                                         [&](DocumentHandle* h) { return &h->doc() == docs[i]; });
            throw ModuleError("table " + std::to_string(at - handles.begin()) + ": " + e.what());
        }
    }
    py::list results;
    // Runs over the caller's list, so [A, B, A] gives three entries, and the repeated table gets
    // an array of its own each time.
    for (DocumentHandle* handle : handles)
        results.append(ChannelSamples(handle->doc().currentChannel));
    return results;
}

py::tuple ReadWave(const std::filesystem::path& path) {
    const std::string file = PathArgument(path, "path");
    DocumentHandle handle;
    {
        py::gil_scoped_release release;
        handle.batch = Guarded([&] { return frontend::OpenDocument(file, std::nullopt); });
    }
    // OpenDocument reads parameter files too, so opening without an error does not yet mean there
    // is a recording.
    if (!handle.doc().audioLoaded) throw ModuleError(file + ": is not a WAVE recording");
    return ChannelSamples(handle.doc().recordingChannel);
}

void WriteWaveFile(const std::filesystem::path& path, const py::object& samples, double rate) {
    const std::string file = PathArgument(path, "path");
    const std::vector<std::int16_t> whole = SamplesOf(samples);
    // Written as a negated test so that NaN is refused as well; rate <= 0 would be false for it.
    if (!(rate > 0)) throw ModuleError("the sample rate must be above 0 Hz");
    CChannels channel;
    // Resize counts in bytes: three samples need 6.
    Guarded([&] { channel.samples.Resize(whole.size() * sizeof(std::int16_t)); });
    std::copy(whole.begin(), whole.end(), channel.samples.data());
    channel.sampleCount = static_cast<double>(whole.size());
    channel.sampleRate = rate;
    py::gil_scoped_release release;
    Guarded([&] { WriteWave(channel, file); });
}

}  // namespace

void BindSound(py::module_& m) {
    m.def("synthesize", &Synthesize, py::arg("table"), py::arg("exact_pitch") = py::none(),
          "Synthesizes the whole table as Play Current does: (samples as numpy int16, rate in "
          "Hz), the samples larkspur-cli synth writes. exact_pitch=True keeps each glottal "
          "period's fractional length (F0 exact on average, as larkspur-cli synth "
          "--exact-pitch), False truncates each period; None follows the table's "
          "configuration.");
    m.def("synthesize_many", &SynthesizeMany, py::arg("tables"),
          py::arg("exact_pitch") = py::none(),
          "Synthesizes several tables at once, side by side in the engine's vector lanes, "
          "without holding the interpreter lock: a list of what synthesize gives for each "
          "table, sample for sample. exact_pitch as for synthesize. A table that cannot be "
          "synthesized raises larkspur.Error naming its place in the list.");
    m.def("read_wave", &ReadWave, py::arg("path"),
          "Reads a WAVE recording (PCM 8 or 16 bits, mu-law; the first channel): (samples as "
          "numpy int16, rate in Hz).");
    m.def("write_wave", &WriteWaveFile, py::arg("path"), py::arg("samples"), py::arg("rate"),
          "Writes samples (any one-dimensional array of numbers) as a 16-bit mono PCM WAVE "
          "file at the rate truncated to whole Hz. Fractional samples are rounded to the "
          "nearest whole number; a sample outside -32768..32767, or NaN, is refused with "
          "larkspur.Error (never wrapped or clipped: clip or scale the samples first) and "
          "nothing is written.");
}

}  // namespace larkspur::python
