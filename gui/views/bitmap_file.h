#pragma once
// Picture files of the analysis windows and the screen: asking for a ".bmp" name and writing a
// Windows bitmap file (14-byte file header, 40-byte info header, bottom-up rows of 24-bit
// blue-green-red pixels padded to four bytes; no colour table, so the pixels start at offset
// 54).

#include <QByteArray>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <functional>

class QImage;
class QWidget;

namespace larkspur {
class UserInteraction;
}

namespace larkspur::gui {

inline constexpr int kBmpPixelOffset = 54;

// The save dialog "Save As bmp" with the filter "Bitmap files (*.bmp)", the default extension
// "bmp", the given default name (with ".bmp" added when it ends in another extension) and an
// overwrite prompt. The chosen path, or empty text when the user cancels.
// The dialog starts in `folder` when one is given.
QString AskBmpFileName(QWidget* parent, const QString& defaultName, const QString& folder = {});

// The bytes of the file for the image; empty for an empty image.
QByteArray BitmapFileBytes(const QImage& image);

// Writes the image as a 24-bit bitmap file. The bytes go to a temporary file beside the target
// that then replaces it, so a confirmed overwrite replaces the old file whole and a failed
// write leaves it as it was. 0 on success, non-zero on any failure.
int WriteBitmapFile(const QImage& image, const QString& path);

// The pixels per millimetre of the widget's screen (96 dpi when the screen does not say).
QSizeF ScreenPixelsPerMm(const QWidget& widget);

// The pixels of a bitmap of the print size width x height: 25 millimetres to the inch (as the
// print sizes have always been converted here) or 10 to the centimetre.
QSize PrintSizeInPixels(double width, double height, bool inches, const QSizeF& pixelsPerMm);

// The message the callers show (after a beep) when the file could not be written.
QString BitmapErrorText();

// "Save As bmp..." of a window once the path is chosen: the picture is drawn and written under
// the wait cursor; a failure beeps and shows the error message. True when the file was written.
bool SavePictureAsBitmap(const std::function<QImage()>& picture, const QString& path,
                         UserInteraction& ui);

}  // namespace larkspur::gui
