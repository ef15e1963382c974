#pragma once
// Writes a drawn picture to a file whose format its extension names: ".png", ".bmp" (24-bit,
// as "Save As bmp..." writes it), ".pdf" (one page of the picture's size at 96 dpi) or ".svg".
// The file appears whole or not at all.

#include <QSize>
#include <QString>
#include <optional>

#include "gui/export/export_mode.h"

namespace larkspur::gui {

enum class PictureFormat { Png, Bmp, Pdf, Svg };

// The format for the path's extension (case-insensitive); none for any other.
std::optional<PictureFormat> PictureFormatOf(const QString& path);

// Draws onto a white picture of `size` and writes it; false when the file cannot be written
// (nothing is left at the path then).
bool WritePicture(const QString& path, PictureFormat format, const QSize& size,
                  const PictureDrawing& drawing);

}  // namespace larkspur::gui
