/*
 * Serves a byte block as a sequential read device, moving one position forward and cutting each
 * read to whole samples.
 */
#include "audio/pcm_source.h"

#include <algorithm>
#include <cstring>

namespace larkspur::gui {

namespace {
constexpr qint64 kFrameBytes = 2;  // one 16-bit mono sample
}

PcmSource::PcmSource(QByteArray bytes, QObject* parent)
    : QIODevice(parent), data_(std::move(bytes)) {}

qint64 PcmSource::bytesAvailable() const {
    return (data_.size() - position_) + QIODevice::bytesAvailable();
}

qint64 PcmSource::readData(char* data, qint64 maxSize) {
    qint64 count = std::min<qint64>(maxSize, data_.size() - position_);
    count -= count % kFrameBytes;
    // Returns -1 at the end of the data, but 0 when less than one sample fits: maxSize 1 gives 0,
    // maxSize 5 gives 4.
    if (count <= 0) return position_ >= data_.size() ? -1 : 0;
    std::memcpy(data, data_.constData() + position_, static_cast<std::size_t>(count));
    position_ += count;
    return count;
}

}  // namespace larkspur::gui
