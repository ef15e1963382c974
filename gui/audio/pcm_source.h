#pragma once
// A read-only device over a block of 16-bit mono samples that hands out whole frames only:
// the sound server refuses a write that ends inside a sample.

#include <QByteArray>
#include <QIODevice>

namespace larkspur::gui {

class PcmSource final : public QIODevice {
    Q_OBJECT
  public:
    explicit PcmSource(QByteArray bytes, QObject* parent = nullptr);
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    qint64 size() const override { return data_.size(); }

  protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

  private:
    QByteArray data_;
    qint64 position_ = 0;
};

}  // namespace larkspur::gui
