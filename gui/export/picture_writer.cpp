#include "gui/export/picture_writer.h"

#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include "gui/views/bitmap_file.h"

namespace larkspur::gui {

namespace {

constexpr int kPictureDpi = 96;

QImage RasterPicture(const QSize& size, const PictureDrawing& drawing) {
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(Qt::white);
    QPainter painter(&image);
    drawing(painter, size);
    return image;
}

bool WritePng(const QString& path, const QSize& size, const PictureDrawing& drawing) {
    const QImage image = RasterPicture(size, drawing);
    if (image.isNull()) return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (!image.save(&file, "PNG")) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Paints the picture on a white ground onto device, which writes into file. When painting
// cannot start, the file is left unwritten and false returned.
bool PaintOnWhite(QPaintDevice* device, QSaveFile& file, const QSize& size,
                  const PictureDrawing& drawing) {
    QPainter painter;
    if (!painter.begin(device)) {
        file.cancelWriting();
        return false;
    }
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    drawing(painter, size);
    painter.end();
    return true;
}

// The PDF and SVG devices finish their output when they are destroyed, before the commit.
bool WritePdf(const QString& path, const QSize& size, const PictureDrawing& drawing) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    {
        QPdfWriter writer(&file);
        writer.setResolution(kPictureDpi);
        const QSizeF points(size.width() * 72.0 / kPictureDpi, size.height() * 72.0 / kPictureDpi);
        writer.setPageSize(QPageSize(points, QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!PaintOnWhite(&writer, file, size, drawing)) return false;
    }
    return file.commit();
}

bool WriteSvg(const QString& path, const QSize& size, const PictureDrawing& drawing) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(size);
        generator.setViewBox(QRect(QPoint(0, 0), size));
        generator.setResolution(kPictureDpi);
        if (!PaintOnWhite(&generator, file, size, drawing)) return false;
    }
    return file.commit();
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == "png") return PictureFormat::Png;
    if (suffix == "bmp") return PictureFormat::Bmp;
    if (suffix == "pdf") return PictureFormat::Pdf;
    if (suffix == "svg") return PictureFormat::Svg;
    return std::nullopt;
}

bool WritePicture(const QString& path, PictureFormat format, const QSize& size,
                  const PictureDrawing& drawing) {
    switch (format) {
        case PictureFormat::Png:
            return WritePng(path, size, drawing);
        case PictureFormat::Bmp: {
            const QImage image = RasterPicture(size, drawing);
            return !image.isNull() && WriteBitmapFile(image, path) == 0;
        }
        case PictureFormat::Pdf:
            return WritePdf(path, size, drawing);
        case PictureFormat::Svg:
            return WriteSvg(path, size, drawing);
    }
    return false;
}

}  // namespace larkspur::gui
