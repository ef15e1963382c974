/*
 * Turns the arguments after the export switch into one picture file. Export takes the mode's name
 * and the input from the front, then takes each common option out of the list, so that what
 * remains is for the mode's prepare function; anything still left after that is an error. The
 * drawing that prepare returns runs only once the plan of files read and written has been checked,
 * and its bytes are complete before the output is staged. Failures travel as exceptions to
 * RunPictureExport, which turns them into a line on stderr and an exit code.
 */
#include "gui/export/picture_export.h"

#include <QFile>
#include <QString>
#include <cstring>
#include <exception>
#include <iostream>

#include "document/staged_files.h"
#include "document/whole_file.h"
#include "frontend/arg_reader.h"
#include "frontend/command_errors.h"
#include "frontend/file_plan.h"
#include "gui/export/export_modes.h"
#include "gui/export/picture_writer.h"

namespace larkspur::gui {

namespace {

// The largest picture side: a picture of this many pixels squared still fits in memory.
constexpr int kMaxExportSide = 16384;

std::string Usage() {
    std::string text =
        "usage: larkspur --export MODE FILE -o OUT.png|.bmp|.pdf|.svg [--width W] [--height H] "
        "[--config CFG]";
    for (const ExportMode& mode : ExportModes())
        text += std::string("\n  ") + mode.name + " " + mode.options;
    return text;
}

const ExportMode& FindMode(const std::string& name) {
    for (const ExportMode& mode : ExportModes())
        if (name == mode.name) return mode;
    throw frontend::UsageError("unknown picture '" + name + "'");
}

// Without the option the fallback is returned as it is; a given value must get through
// ParsePositive and the limit, so 16384 is accepted and 16385 is a usage error.
int SideOption(frontend::Args& args, const std::string& name, int fallback) {
    const std::string text = frontend::TakeOption(args, name);
    if (text.empty()) return fallback;
    const int value = frontend::ParsePositive(text, name);
    if (value > kMaxExportSide)
        throw frontend::UsageError(name + " must be at most " + std::to_string(kMaxExportSide));
    return value;
}

// Writes the picture's file whole or not at all; the message says why it could not be written.
void WriteWhole(const std::string& output, const QByteArray& bytes) {
    const std::string what = "cannot write the picture: ";
    try {
        StagedFiles file;
        file.Stage(output, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        file.Commit();
    } catch (const FileOpenError& e) {
        throw frontend::InputError(output, what + e.reason());
    } catch (const FileError& e) {
        // InputError is given the path separately, so a leading "out.png: " is cut from the
        // reason: "out.png: disk full" is reported as "cannot write the picture: disk full". A
        // reason without that prefix is passed on whole.
        const std::string prefix = output + ": ";
        const std::string reason = e.what();
        throw frontend::InputError(
            output, what + (reason.rfind(prefix, 0) == 0 ? reason.substr(prefix.size()) : reason));
    }
}

int Export(frontend::Args args) {
    // The mode and the input are positional and must come before the options. The size is tested
    // first because args[0] and args[1] do not exist in a shorter list.
    if (args.size() < 2 || args[0].rfind("-", 0) == 0 || args[1].rfind("-", 0) == 0)
        throw frontend::UsageError("needs a picture and a file");
    const ExportMode& mode = FindMode(args[0]);
    const std::string input = args[1];
    args.erase(args.begin(), args.begin() + 2);
    const std::string output = frontend::TakeOption(args, "-o");
    if (output.empty()) throw frontend::UsageError("needs -o OUT");
    const QString outputPath = QFile::decodeName(output.c_str());
    // The format is settled before the input is opened, so a wrong extension is reported without
    // waiting for an analysis.
    const std::optional<PictureFormat> format = PictureFormatOf(outputPath);
    if (!format) throw frontend::UsageError("-o must end in .png, .bmp, .pdf or .svg: " + output);
    const int width = SideOption(args, "--width", kDefaultExportWidth);
    const int height = SideOption(args, "--height", kDefaultExportHeight);
    std::optional<std::string> config;
    if (const std::string c = frontend::TakeOption(args, "--config"); !c.empty()) config = c;
    // Every option must be known before the input is read.
    frontend::Args modeArgs = args;
    // opened must outlive the PictureBytes call below: a drawing may keep a pointer into the
    // document, as the tracks picture does.
    frontend::BatchDocument opened = frontend::OpenDocument(input, config);
    ExportInput job{input, opened, QSize(width, height), {}};
    // prepare takes its own options out of modeArgs and adds the further files it reads to
    // job.otherReads, so both are looked at only after it returns.
    const PictureDrawing drawing = mode.prepare(job, modeArgs);
    frontend::RejectUnknownOptions(modeArgs);
    if (!modeArgs.empty()) throw frontend::UsageError("unexpected argument '" + modeArgs[0] + "'");
    frontend::FilePlan files;
    files.Read(input).ReadConfiguration(config ? &*config : nullptr);
    for (const std::string& read : job.otherReads) files.Read(read);
    files.Write(output).Check();
    const QByteArray bytes = PictureBytes(*format, job.size, drawing);
    if (bytes.isEmpty())
        throw frontend::InputError(output, "cannot draw the picture: out of memory");
    WriteWhole(output, bytes);
    return 0;
}

}  // namespace

bool IsExportCommandLine(int argc, char** argv) {
    // The match is exact and on the first argument only: "--export=tracks" does not count. The
    // argc test keeps strcmp away from a missing argument.
    return argc >= 2 && std::strcmp(argv[1], kExportSwitch) == 0;
}

int RunPictureExport(const std::vector<std::string>& args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << Usage() << "\n";
        return 0;
    }
    // Handlers are tried in order, so std::exception stays last; placed earlier it would catch the
    // types derived from it and their own message or exit code would be lost.
    try {
        return Export(args);
    } catch (const frontend::UsageError& e) {
        std::cerr << "larkspur --export: " << e.what() << " (see larkspur --export --help)\n";
        return 2;
    } catch (const frontend::InputError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const FileOpenError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "larkspur --export: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace larkspur::gui
