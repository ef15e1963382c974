/*
 * Grabs the primary screen into a BMP file, either directly or through a command that asks for the
 * name first. The command only schedules the grab on a one-shot timer and returns at once, so the
 * path it returns names a file not yet written. A failed grab or save is therefore reported from
 * the timer, by a beep and a message.
 */
#include "gui/app/screen_capture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "gui/app/app_strings.h"
#include "gui/app/file_dialogs.h"
#include "gui/app/message_box_interaction.h"
#include "gui/base/ui_text.h"
#include "gui/views/bitmap_file.h"

namespace larkspur::gui {

bool WriteScreenBitmap(const QString& path) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return false;
    // Three bytes per pixel without alpha make the BMP 24 bits deep; a failed grab is still null
    // after the conversions.
    const QImage image = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB888);
    if (image.isNull()) return false;
    return image.save(path, "BMP");
}

QString SaveScreenAsBmp(QWidget* parent, const QString& folder) {
    const QString path = AskBmpFileName(parent, QStringLiteral("ScreenDump"), folder);
    if (path.isEmpty()) return path;
    // The parent may be destroyed during the delay; the guarded pointer then reads null instead of
    // dangling.
    QPointer<QWidget> owner(parent);
    QTimer::singleShot(kScreenCaptureDelayMs, [owner, path] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool written = WriteScreenBitmap(path);
        QApplication::restoreOverrideCursor();
        if (!written) {
            QApplication::beep();
            ShowMessage(owner, UiText(kMessageBitmapError));
        }
    });
    return path;
}

}  // namespace larkspur::gui
