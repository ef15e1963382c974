// The larkspur Python module: tables, synthesis and analysis of the workbench's core.
#include <pybind11/pybind11.h>

#include "bindings.h"
#include "clamp_warnings.h"
#include "document_handle.h"
#include "format_warnings.h"
#include "synthesis/parameter_set.h"

PYBIND11_MODULE(larkspur, m) {
    m.doc() =
        "Klatt formant synthesis tables, synthesis and analysis, as the Larkspur workbench and "
        "larkspur-cli do them. Failures raise larkspur.Error with the workbench's message.";
    pybind11::register_exception<larkspur::python::ModuleError>(m, "Error", PyExc_RuntimeError);
    larkspur::python::BindClampWarning(m);
    larkspur::python::BindFormatWarning(m);
    larkspur::python::BindTable(m);
    larkspur::python::BindSound(m);
    larkspur::python::BindAnalysis(m);
    larkspur::python::BindTextGrid(m);
    // A table's f0 row holds tenths of a hertz: this many units make one hertz.
    m.attr("F0_UNITS_PER_HERTZ") = larkspur::kF0UnitsPerHertz;
    // The symbols of every row in row order, and those of the voice-quality rows after the
    // classic 48 (hidden in a new table, at values that leave the voice as the classic rows
    // make it).
    pybind11::list all, voiceQuality;
    for (int row = 0; row < larkspur::kParameterCount; ++row) {
        const std::string& symbol =
            larkspur::FactoryParameters()[static_cast<std::size_t>(row)].symbol;
        all.append(symbol);
        if (row >= larkspur::kClassicParameterCount) voiceQuality.append(symbol);
    }
    m.attr("PARAMETER_SYMBOLS") = pybind11::tuple(all);
    m.attr("VOICE_QUALITY_SYMBOLS") = pybind11::tuple(voiceQuality);
}
