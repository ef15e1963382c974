#pragma once
// "Save Screen As bmp...": asks for a bitmap file name, waits one second so that the dialog is
// gone, then writes a picture of the whole screen.

#include <QString>

class QWidget;

namespace larkspur::gui {

inline constexpr int kScreenCaptureDelayMs = 1000;

// Asks for the file (default name "ScreenDump", starting in the given folder); an empty answer
// ends the command. The capture itself runs from a one-shot timer. Returns the chosen path.
QString SaveScreenAsBmp(QWidget* parent, const QString& folder);

// Writes the whole primary screen as a 24-bit BMP file. False when it cannot be grabbed or
// written.
bool WriteScreenBitmap(const QString& path);

}  // namespace larkspur::gui
