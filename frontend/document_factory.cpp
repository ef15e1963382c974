/*
 * Builds the document a command works on, from the factory settings and an optional configuration
 * file. TakeConfigOption takes the file's name out of the arguments and MakeDocument passes it to
 * ReadConfigurationOrFail, which checks the file before its record is laid over the new document.
 * A file that fails a check ends in InputError, so no half-configured document is returned.
 */
#include "frontend/document_factory.h"

#include <iostream>

#include "document/document_configuration.h"
#include "document/extended_records_file.h"
#include "frontend/command_errors.h"

namespace larkspur::frontend {

std::optional<std::string> TakeConfigOption(Args& args) {
    std::optional<std::string> path;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--config") continue;
        if (i + 1 >= args.size()) throw UsageError("--config needs a file");
        path = args[i + 1];
        if (path->empty()) throw UsageError("--config needs a file, not an empty name");
        // Removes the option together with its file name, so neither is later taken for an operand
        // or an unknown option. A later pair replaces the path of an earlier one.
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i + 2));
        --i;
    }
    return path;
}

ConfigurationRecord ReadConfigurationOrFail(const std::string& path) {
    const ConfigurationFileRead read = ReadConfigurationFile(path);
    // Every status but Ok throws, so the image is decoded below only once its size and version
    // have been accepted.
    switch (read.status) {
        case ConfigurationStatus::Ok:
            break;
        case ConfigurationStatus::Unreadable:
            throw InputError(path, "cannot open: " + read.reason);
        case ConfigurationStatus::Short:
            throw InputError(path,
                             "not a configuration file: " + std::to_string(read.image.size()) +
                                 " bytes, a configuration file has " +
                                 std::to_string(kConfigurationFileSize));
        case ConfigurationStatus::WrongVersion:
            throw InputError(path, "configuration version \"" + VersionTextOf(read.image) +
                                       "\" is not the version \"" + kConfigurationVersion +
                                       "\" this program reads");
    }
    ConfigurationRecord record = DecodeConfiguration(read.image);
    // The geometry is checked before the side file is read, so a refused configuration gives its
    // one error without a message about extended records.
    if (const auto refusal = TableGeometryRefusal(record)) throw InputError(path, *refusal);
    // A refused side file is said; the configuration still applies, with the extended rows'
    // factory records.
    if (const auto problem = ReadExtendedRecords(path, record.parameters))
        std::cerr << *problem << "\n";
    return record;
}

std::unique_ptr<CLarkspurDoc> MakeDocument(const std::optional<std::string>& configPath) {
    // No configuration path is kept: the user's file is only read.
    auto doc = std::make_unique<CLarkspurDoc>();
    // The constructor's settings stand where no file is given; otherwise the record is applied
    // over them.
    if (configPath) ApplyConstructionFields(*doc, ReadConfigurationOrFail(*configPath));
    return doc;
}

}  // namespace larkspur::frontend
