#include "app/screen_capture.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include "app/app_strings.h"
#include "app/message_box_interaction.h"
#include "views/bitmap_file.h"

namespace larkspur::gui {

bool WriteScreenBitmap(const QString& path) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return false;
    const QImage image = screen->grabWindow(0).toImage();
    if (image.isNull()) return false;
    return WriteBitmapFile(image, path) == 0;
}

void SaveScreenAsBmp(QWidget* parent) {
    const QString path = AskBmpFileName(parent, QStringLiteral("ScreenDump"));
    if (path.isEmpty()) return;
    QPointer<QWidget> owner(parent);
    QTimer::singleShot(kScreenCaptureDelayMs, [owner, path] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool written = WriteScreenBitmap(path);
        QApplication::restoreOverrideCursor();
        if (!written) {
            QApplication::beep();
            ShowMessage(owner, BitmapErrorText());
        }
    });
}

}  // namespace larkspur::gui
