#pragma once
// The bytes of a drawn picture in the format its file's extension names: ".png", ".bmp"
// (24-bit, as "Save As bmp..." writes it), ".pdf" (one page of the picture's size at 96 dpi)
// or ".svg". The picture is made in memory, so that writing it is one staged write whose
// failure (a full disk, no permission) is seen and reported like any other file's.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

#include "gui/export/export_mode.h"

namespace larkspur::gui {

enum class PictureFormat { Png, Bmp, Pdf, Svg };

// The format for the path's extension (case-insensitive); none for any other.
std::optional<PictureFormat> PictureFormatOf(const QString& path);

// Draws onto a white picture of `size` and gives the file's bytes; empty when the picture
// cannot be made (no memory for an image of that size).
QByteArray PictureBytes(PictureFormat format, const QSize& size, const PictureDrawing& drawing);

}  // namespace larkspur::gui
