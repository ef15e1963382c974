/*
 * Turns a picture into a 24-bit BMP file and does the work around saving it. SavePictureAsBitmap
 * has the picture drawn by a callback and hands it to WriteBitmapFile, which writes the bytes that
 * BitmapFileBytes has put together in memory. Failure travels upwards as an empty byte array, then
 * as a result of 1, and ends as a beep and a message. Separate helpers ask for the file name and
 * turn print measurements into pixels.
 */
#include "gui/views/bitmap_file.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <exception>

#include "common/saturating_trunc.h"
#include "document/user_interaction.h"
#include "document/whole_file.h"
#include "gui/base/ui_text.h"

namespace larkspur::gui {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;
constexpr int kBitsPerPixel = 24;

// BMP numbers are stored low byte first; taking them apart by shifts gives this order on any
// machine.
void Put16(QByteArray& out, std::uint16_t v) {
    out.append(static_cast<char>(v & 0xff));
    out.append(static_cast<char>(v >> 8));
}

void Put32(QByteArray& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.append(static_cast<char>((v >> shift) & 0xff));
}

// BMP rows are padded to a multiple of 4 bytes. A width of 5 is 120 bits: (120 + 31) / 32 = 4
// words, so 16 bytes, of which 15 hold pixels.
int RowBytes(int width) {
    return ((kBitsPerPixel * width + 31) / 32) * 4;
}

}  // namespace

QString AskBmpFileName(QWidget* parent, const QString& defaultName, const QString& folder) {
    // A default name that ends in another extension (a document title such as "vowel.kpf")
    // would give the picture that extension: it is offered with ".bmp" after it, so that the
    // overwrite prompt asks about the file that is really written.
    QString offered = defaultName;
    const QString suffix = QFileInfo(defaultName).suffix();
    // A name with no extension is left as it is, since setDefaultSuffix lets the dialog add one.
    if (!suffix.isEmpty() && suffix.compare("bmp", Qt::CaseInsensitive) != 0) offered += ".bmp";
    QFileDialog dialog(parent, UiText(QT_TRANSLATE_NOOP("Larkspur", "Save As bmp")));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(UiText(QT_TRANSLATE_NOOP("Larkspur", "Bitmap files (*.bmp)")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    // The folder first: a default name without a folder is offered inside it.
    if (!folder.isEmpty()) dialog.setDirectory(folder);
    dialog.selectFile(offered);
    // Cancelling gives an empty name. WriteBitmapFile counts an empty path as a failure, so a
    // caller has to test for it before saving.
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QByteArray BitmapFileBytes(const QImage& source) {
    if (source.isNull() || source.width() <= 0 || source.height() <= 0) return {};
    // Whatever the source's format, each pixel now takes three bytes, red, green, blue, which the
    // copying loop relies on.
    const QImage image = source.convertToFormat(QImage::Format_RGB888);
    if (image.isNull()) return {};
    const int width = image.width();
    const int height = image.height();
    const int rowBytes = RowBytes(width);
    // Widened before the multiplication, so that a huge picture is caught by the limit below and
    // does not wrap round to a small size.
    const std::uint64_t imageSize = static_cast<std::uint64_t>(rowBytes) * height;
    const std::uint64_t fileSize = kBmpPixelOffset + imageSize;
    if (fileSize > 0x7fffffffULL) return {};
    QByteArray out;
    out.reserve(static_cast<qsizetype>(fileSize));
    // File header.
    Put16(out, 0x4D42);  // "BM"
    Put32(out, static_cast<std::uint32_t>(fileSize));
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, kBmpPixelOffset);
    // Info header.
    Put32(out, kInfoHeaderSize);
    Put32(out, static_cast<std::uint32_t>(width));
    // A positive height tells readers that the bottom row comes first, in agreement with the loop
    // below.
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);  // planes
    Put16(out, kBitsPerPixel);
    Put32(out, 0);  // BI_RGB
    Put32(out, static_cast<std::uint32_t>(imageSize));
    Put32(out, 0);  // pixels per metre
    Put32(out, 0);
    Put32(out, 0);  // colours used: none for 24 bits
    Put32(out, 0);  // colours important
    static_assert(kBmpPixelOffset == kFileHeaderSize + kInfoHeaderSize);
    // Rows bottom-up, blue-green-red.
    QByteArray row(rowBytes, '\0');
    // One buffer serves all rows: each pass overwrites the first 3 * width bytes, and the padding
    // after them stays zero.
    for (int y = height - 1; y >= 0; --y) {
        const uchar* in = image.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<char>(in[3 * x + 2]);
            row[3 * x + 1] = static_cast<char>(in[3 * x + 1]);
            row[3 * x + 2] = static_cast<char>(in[3 * x]);
        }
        out.append(row);
    }
    return out;
}

int WriteBitmapFile(const QImage& image, const QString& path) {
    const QByteArray bytes = BitmapFileBytes(image);
    if (bytes.isEmpty() || path.isEmpty()) return 1;
    try {
        WriteBufferToFile(QFile::encodeName(path).toStdString(), bytes.constData(),
                          static_cast<std::size_t>(bytes.size()));
    } catch (const std::exception&) {
        return 1;
    }
    return 0;
}

QSizeF ScreenPixelsPerMm(const QWidget& widget) {
    const QScreen* screen =
        widget.screen() != nullptr ? widget.screen() : QGuiApplication::primaryScreen();
    // A screen may report no physical size, which would mean dividing by zero; 96 pixels per inch,
    // about 3.78 per millimetre, are used then.
    if (screen == nullptr || screen->physicalSize().width() <= 0 ||
        screen->physicalSize().height() <= 0)
        return {96 / 25.4, 96 / 25.4};
    return {screen->geometry().width() / screen->physicalSize().width(),
            screen->geometry().height() / screen->physicalSize().height()};
}

// Without inches a unit is 10 mm: at 4 pixels per millimetre a width of 12.5 gives 4 * 12.5 * 10 =
// 500 pixels.
QSize PrintSizeInPixels(double width, double height, bool inches, const QSizeF& pixelsPerMm) {
    const double mmPerUnit = inches ? 25.0 : 10.0;
    return {SaturatingTrunc(pixelsPerMm.width() * width * mmPerUnit),
            SaturatingTrunc(pixelsPerMm.height() * height * mmPerUnit)};
}

QString BitmapErrorText() {
    return UiText(QT_TRANSLATE_NOOP("Larkspur", "Error in saving the bitmap file."));
}

bool SavePictureAsBitmap(const std::function<QImage()>& picture, const QString& path,
                         UserInteraction& ui) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The picture is drawn inside this call, so the wait cursor covers the drawing as well as the
    // writing.
    const int failed = WriteBitmapFile(picture(), path);
    // Override cursors are stacked, so the one set above is taken off once, and before the
    // message, which should not appear under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (failed == 0) return true;
    ui.Beep();
    ui.Message(BitmapErrorText().toStdString());
    return false;
}

}  // namespace larkspur::gui
