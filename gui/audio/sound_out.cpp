#include "audio/sound_out.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QMediaDevices>
#include <cstring>
#include <new>

#include "audio/pcm_source.h"
#include "document/user_interaction.h"

namespace larkspur::gui {

namespace {
constexpr int kExtraSamples = 10;
}

CSoundOut::CSoundOut(UserInteraction& ui) : ui_(ui) {}

CSoundOut::~CSoundOut() {
    Stop();
}

bool CSoundOut::SetSignal(const std::int16_t* samples, int first, int count, int sampleRate,
                          bool oneShot) {
    sampleRate_ = sampleRate;
    sampleCount_ = count < 0 ? 0 : count;
    oneShot_ = oneShot;
    try {
        const qsizetype bytes = static_cast<qsizetype>(sampleCount_ + kExtraSamples) * 2;
        playBuffer_ = QByteArray(bytes, '\0');
    } catch (const std::bad_alloc&) {
        ui_.Message("error in memory");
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
    if (QMediaDevices::audioOutputs().isEmpty()) {
        ui_.Message("No Sound Output Device");
        return 0;
    }
    const QAudioDevice device = QMediaDevices::audioOutputs().first();
    if (device.isNull()) ui_.Message("Sound output Cannot determine card capabilities !");

    QAudioFormat format;
    format.setSampleRate(sampleRate_);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);

    Stop();
    // The signal, then silence so that the output does not stop before the last samples
    // have been heard.
    QByteArray bytes = playBuffer_.left(static_cast<qsizetype>(sampleCount_) * 2);
    const qsizetype silenceSamples = static_cast<qsizetype>(sampleRate_) * kTrailingSilenceMs / 1000;
    bytes.append(QByteArray(silenceSamples * 2, '\0'));

    source_ = std::make_unique<PcmSource>(std::move(bytes));
    if (!source_->open(QIODevice::ReadOnly)) {
        ui_.Message(" Sound Output Cannot Prepare Header !");
        source_.reset();
        return 1;
    }
    sink_ = std::make_unique<QAudioSink>(device, format);
    sink_->start(source_.get());
    const QAudio::Error error = sink_->error();
    if (error == QAudio::OpenError) {
        ui_.Message("Sound output Cannot Open Device!");
        sink_.reset();
        source_.reset();
        return static_cast<int>(error);
    }
    if (error != QAudio::NoError) {
        ui_.Message(" Sound Output Cannot Write Buffer !");
        sink_.reset();
        source_.reset();
        return static_cast<int>(error);
    }
    return 0;
}

void CSoundOut::Stop() {
    if (sink_) {
        sink_->stop();
        sink_.reset();
    }
    source_.reset();
}

void CSoundOut::Pause() {
    if (sink_) sink_->suspend();
}

void CSoundOut::Restart() {
    if (sink_ && sink_->state() == QAudio::SuspendedState) sink_->resume();
}

bool CSoundOut::IsPlaying() const {
    return sink_ && (sink_->state() == QAudio::ActiveState ||
                     sink_->state() == QAudio::SuspendedState);
}

}  // namespace larkspur::gui
