/*
 * Runs one PictureDrawing on the paint device that suits the format: a QImage for PNG and BMP, a
 * PDF writer or an SVG generator for the others. The drawing gets the same size and a white ground
 * on each of them, so it need not know the format. The output collects in a byte array, and the
 * PNG, PDF and SVG paths report failure by returning an empty one.
 */
#include "gui/export/picture_writer.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include "gui/views/bitmap_file.h"

namespace larkspur::gui {

namespace {

// The resolution of both vector devices and the PDF page size use this one value; if they
// differed, a pixel of the drawing would no longer match a pixel of the page.
constexpr int kPictureDpi = 96;

QImage RasterPicture(const QSize& size, const PictureDrawing& drawing) {
    QImage image(size, QImage::Format_RGB32);
    // QImage is null when its memory cannot be allocated; it is handed back unpainted for the
    // caller to deal with.
    if (image.isNull()) return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    drawing(painter, size);
    return image;
}

QByteArray PngBytes(const QSize& size, const PictureDrawing& drawing) {
    const QImage image = RasterPicture(size, drawing);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        return {};
    }
    return bytes;
}

// Paints the picture on a white ground onto device; false when painting cannot start.
bool PaintOnWhite(QPaintDevice* device, const QSize& size, const PictureDrawing& drawing) {
    QPainter painter;
    if (!painter.begin(device)) return false;
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    drawing(painter, size);
    return painter.end();
}

// The PDF and SVG devices finish their output when they are destroyed, so the bytes are taken
// after that.
QByteArray PdfBytes(const QSize& size, const PictureDrawing& drawing) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return {};
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPictureDpi);
        // A point is 1/72 inch, so at 96 dpi a pixel is 0.75 point: 800 by 500 pixels make a page
        // of 600 by 375 points.
        const QSizeF points(size.width() * 72.0 / kPictureDpi, size.height() * 72.0 / kPictureDpi);
        writer.setPageSize(QPageSize(points, QPageSize::Point));
        // With margins the painter's origin would move inwards and the right and bottom edges of
        // the drawing would fall off the page.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!PaintOnWhite(&writer, size, drawing)) return {};
    }
    return bytes;
}

QByteArray SvgBytes(const QSize& size, const PictureDrawing& drawing) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) return {};
    {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        // A view box equal to the size keeps one SVG unit to one pixel of the drawing.
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(kPictureDpi);
        if (!PaintOnWhite(&generator, size, drawing)) return {};
    }
    return bytes;
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const QString& path) {
    // Only the part after the last dot counts: "a.b.PNG" gives "png". A name without a dot gives
    // an empty suffix and so no format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "png") return PictureFormat::Png;
    if (suffix == "bmp") return PictureFormat::Bmp;
    if (suffix == "pdf") return PictureFormat::Pdf;
    if (suffix == "svg") return PictureFormat::Svg;
    return std::nullopt;
}

QByteArray PictureBytes(PictureFormat format, const QSize& size, const PictureDrawing& drawing) {
    switch (format) {
        case PictureFormat::Png:
            return PngBytes(size, drawing);
        case PictureFormat::Bmp:
            return BitmapFileBytes(RasterPicture(size, drawing));
        case PictureFormat::Pdf:
            return PdfBytes(size, drawing);
        case PictureFormat::Svg:
            return SvgBytes(size, drawing);
    }
    return {};
}

}  // namespace larkspur::gui
