/*
 * Reads a picture file into memory, decodes it and paints it over the whole control, ignoring its
 * proportions.
 */
#include "gui/app/picture_ctrl.h"

#include <QFile>
#include <QPainter>

namespace larkspur::gui {

CPictureCtrl::CPictureCtrl(QWidget* parent) : QWidget(parent) {}

bool CPictureCtrl::Load(const QString& path) {
    bytes_.clear();
    picture_ = QImage();
    loaded_ = false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        update();
        return false;
    }
    bytes_ = file.readAll();
    // Says only that the bytes were read: for data that cannot be decoded picture_ stays null,
    // Load still returns true and nothing is painted.
    loaded_ = true;
    picture_ = QImage::fromData(bytes_);
    update();
    return true;
}

void CPictureCtrl::paintEvent(QPaintEvent*) {
    if (!loaded_ || picture_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), picture_);
}

}  // namespace larkspur::gui
