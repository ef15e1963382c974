#pragma once
// A picture read from a file and drawn stretched over the control.

#include <QByteArray>
#include <QImage>
#include <QWidget>

namespace larkspur::gui {

class CPictureCtrl final : public QWidget {
    Q_OBJECT
  public:
    explicit CPictureCtrl(QWidget* parent = nullptr);

    // Reads the file's bytes; false when it cannot be read (the control is then empty).
    bool Load(const QString& path);
    bool IsLoaded() const { return loaded_; }
    const QImage& Picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QByteArray bytes_;
    QImage picture_;
    bool loaded_ = false;
};

}  // namespace larkspur::gui
