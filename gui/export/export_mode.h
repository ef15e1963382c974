#pragma once
// `larkspur --export MODE FILE -o OUT [options]`: pictures of the analysis windows drawn
// without a window. A mode reads its own options, analyses the opened document and hands back
// the drawing of a picture of the requested size; the export writes it as PNG, BMP, PDF or
// SVG. Each mode lives in its own file and is listed once in export_modes.cpp.

#include <QSize>
#include <functional>
#include <string>
#include <vector>

#include "frontend/args.h"
#include "frontend/batch_document.h"

class QPainter;

namespace larkspur::gui {

// Draws the picture into a painter whose device is `size` pixels large.
using PictureDrawing = std::function<void(QPainter& painter, const QSize& size)>;

struct ExportInput {
    std::string path;                 // the FILE argument
    frontend::BatchDocument& opened;  // opened as the program opens it, its table built
    QSize size;                       // --width x --height
    // The other files the mode reads (a recording behind the tracks), which the picture must
    // never be written over.
    std::vector<std::string> otherReads;
};

struct ExportMode {
    const char* name;
    const char* options;  // the mode's own options, for the usage text
    // Takes the mode's options out of args (frontend::UsageError for bad ones), analyses
    // (frontend:: InputError naming the file when the input cannot give the picture) and returns
    // the drawing.
    PictureDrawing (*prepare)(ExportInput& input, frontend::Args& args);
};

}  // namespace larkspur::gui
