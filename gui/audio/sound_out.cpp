/*
 * Plays a block of samples by pushing it into the audio output piece by piece. A signal is first
 * copied into a buffer; starting builds the pending bytes from it, opens the output, writes a
 * first portion at once and leaves the rest to a timer, which needs a running event loop. The
 * written count is the shared position between feeding and the playing test. Setting a new signal
 * does not disturb a sound already running, because that one plays from its own pending bytes.
 */
#include "gui/audio/sound_out.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <new>

#include "document/user_interaction.h"
#include "gui/base/ui_text.h"

namespace larkspur::gui {

namespace {
constexpr int kExtraSamples = 10;
constexpr int kFeedIntervalMs = 10;

// The core's message channel carries std::string; the texts are translated on the way.
std::string Text(const char* english) {
    return UiText(english).toStdString();
}
}  // namespace

CSoundOut::CSoundOut(UserInteraction& ui) : ui_(ui) {}

CSoundOut::~CSoundOut() {
    Stop();
}

// A negative count is treated as 0. Without samples the buffer stays all zero but keeps its count,
// so silence of that length is played.
bool CSoundOut::SetSignal(const std::int16_t* samples, int first, int count, int sampleRate,
                          bool oneShot) {
    sampleRate_ = sampleRate;
    sampleCount_ = count < 0 ? 0 : count;
    oneShot_ = oneShot;
    try {
        const qsizetype bytes = static_cast<qsizetype>(sampleCount_ + kExtraSamples) * 2;
        playBuffer_ = QByteArray(bytes, '\0');
    } catch (const std::bad_alloc&) {
        ui_.Message(Text(QT_TRANSLATE_NOOP("Larkspur", "Error in memory.")));
        sampleCount_ = 0;
        playBuffer_.clear();
        return false;
    }
    if (samples != nullptr && sampleCount_ > 0) {
        std::memcpy(playBuffer_.data(), samples + first,
                    static_cast<std::size_t>(sampleCount_) * 2);
    }
    return true;
}

int CSoundOut::Start() {
    // The output the user chose as the default, not merely the first one the system lists.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        ui_.Message(Text(QT_TRANSLATE_NOOP("Larkspur", "No Sound Output Device")));
        return 0;
    }

    QAudioFormat format;
    format.setSampleRate(sampleRate_);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (sampleRate_ <= 0 || !format.isValid()) {
        ui_.Message(Text(QT_TRANSLATE_NOOP("Larkspur", " Sound Output Cannot Prepare Header !")));
        return 1;
    }

    Stop();
    // The signal, then silence so that the output does not stop before the last samples
    // have been heard.
    QByteArray bytes = playBuffer_.left(static_cast<qsizetype>(sampleCount_) * 2);
    // Widened before multiplying to avoid int overflow. At 10000 samples per second this gives
    // 3000 samples, or 6000 bytes.
    const qsizetype silenceSamples =
        static_cast<qsizetype>(sampleRate_) * kTrailingSilenceMs / 1000;
    bytes.append(QByteArray(silenceSamples * 2, '\0'));

    pending_ = std::move(bytes);
    written_ = 0;
    sink_ = std::make_unique<QAudioSink>(device, format);
    output_ = sink_->start();
    const QAudio::Error error = sink_->error();
    if (output_ == nullptr || error == QAudio::OpenError) {
        ui_.Message(Text(QT_TRANSLATE_NOOP("Larkspur", "Sound output Cannot Open Device!")));
        sink_.reset();
        output_ = nullptr;
        // The output may be missing without an error code; a nonzero code is returned all the
        // same, since 0 means success.
        return static_cast<int>(error == QAudio::NoError ? QAudio::OpenError : error);
    }
    if (!Feed()) {
        ui_.Message(Text(QT_TRANSLATE_NOOP("Larkspur", " Sound Output Cannot Write Buffer !")));
        // Read before stopping, which destroys the sink.
        const QAudio::Error writeError = sink_->error();
        Stop();
        return static_cast<int>(writeError == QAudio::NoError ? QAudio::IOError : writeError);
    }
    // The output takes the rest as it drains.
    feeder_ = std::make_unique<QTimer>();
    feeder_->setInterval(kFeedIntervalMs);
    QObject::connect(feeder_.get(), &QTimer::timeout, [this] {
        // The timer is only stopped here, not destroyed, because this runs inside its own signal.
        if (!Feed() || written_ >= pending_.size()) feeder_->stop();
    });
    feeder_->start();
    return 0;
}

// Writes at most what the output has room for, so it does not block. A full output counts as
// success, and the next timer tick tries again.
bool CSoundOut::Feed() {
    if (!sink_ || output_ == nullptr) return false;
    qint64 count = std::min<qint64>(sink_->bytesFree(), pending_.size() - written_);
    // Whole samples only: the sound server refuses a write that ends inside a sample.
    count -= count % 2;
    if (count <= 0) return true;
    const qint64 done = output_->write(pending_.constData() + written_, count);
    if (done < 0) return false;
    written_ += done - done % 2;
    return true;
}

// The feeder goes first so that no tick can reach a closed output. The device belongs to the sink
// and is gone with it, hence the null pointer. Calling this with nothing open is harmless.
void CSoundOut::Stop() {
    feeder_.reset();
    if (sink_) {
        sink_->stop();
        sink_.reset();
    }
    output_ = nullptr;
}

void CSoundOut::Pause() {
    if (sink_) sink_->suspend();
}

void CSoundOut::Restart() {
    // Resumes only a suspended output, so a call without an earlier pause changes nothing.
    if (sink_ && sink_->state() == QAudio::SuspendedState) sink_->resume();
}

// Unwritten bytes count as playing whatever the state, so a brief underrun does not look like the
// end. Once all is written, the state decides, and a paused sound still counts as playing.
bool CSoundOut::IsPlaying() const {
    if (!sink_) return false;
    if (written_ < pending_.size()) return true;
    return sink_->state() == QAudio::ActiveState || sink_->state() == QAudio::SuspendedState;
}

}  // namespace larkspur::gui
