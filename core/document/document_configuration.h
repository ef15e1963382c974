#pragma once
// A document and its configuration file: the settings a new document takes from the file, the
// file written from a document's settings, and the fields "Load Configuration..." takes.
//
// Threads: each call works on the one document it is given, which no other thread may use
// meanwhile; documents with different configuration files may be configured at once. Throws: as
// stated for each call; ConfigureNewDocument throws std::bad_alloc at most: a file it cannot read
// gives the factory settings, and a fresh file it cannot write is given up.

#include <optional>
#include <string>

#include "document/configuration_file.h"

namespace larkspur {

class CLarkspurDoc;

// The record of everything the document stores: its table fields (current channel), its
// parameter records and settings. The placement block is the given one.
ConfigurationRecord ConfigurationOf(const CLarkspurDoc& doc, const FramePlacements& placements);

// What makes the record's table geometry unusable as a table longer than a table may be
// (kMaxTableColumns), in words naming the fields; nullopt when the length fits. Such a geometry
// is not taken by a document (it keeps its own), and a batch job refuses the file.
std::optional<std::string> TableGeometryRefusal(const ConfigurationRecord& record);

// Overlays a new document with the fields a document takes from the file when it is created:
// rowCount, fileLengthMs, intervalMs, autoInterpolate, autoAnchor, graphColours, the
// parameter records and the analysis options, in all three channels; columnCount follows from
// the length and the interval. Group colours, the method flags and the placements keep their
// values. Rebuilds the cells from the new records.
void ApplyConstructionFields(CLarkspurDoc& doc, const ConfigurationRecord& record);

// As above, and also group colours, cascadeParallel and parallelOnly (the placements go to the
// document's frame placements when it has them). The cells are not rebuilt.
void ApplyAllFields(CLarkspurDoc& doc, const ConfigurationRecord& record);

// Document construction from doc.configurationPath: a file that can't be read, is short or of
// another version is replaced by a file of the factory settings (which the document keeps);
// otherwise the construction fields are taken from it. Does nothing without a path. Writing the
// fresh file may fail (an unwritable folder); the document then simply has no file. The extended
// rows' records come from the configuration's side file (extended_records_file.h).
void ConfigureNewDocument(CLarkspurDoc& doc);

// Writes the whole file from the document's settings ("Save Configuration...", and what a
// document writes when it is destroyed). The placement block is the document's frame placements
// when it has them; otherwise the block of the file being replaced is kept (zeros when there is
// no valid file). The extended rows' records go to the side file, which exists only while one
// differs from its factory record. Throws FileOpenError / FileError when a file can't be written.
void WriteConfigurationFile(const CLarkspurDoc& doc, const std::string& path);

}  // namespace larkspur
