#pragma once
// One-shot playback of a block of 16-bit mono samples at its own rate. The player keeps its own
// copy of the samples, so the signal it was given may change while it plays.

#include <QByteArray>
#include <cstdint>
#include <memory>

#include "synthesis/synthesis_setup.h"

class QAudioSink;
class QIODevice;
class QTimer;

namespace larkspur {
class UserInteraction;
}

namespace larkspur::gui {

class CSoundOut {
  public:
    // Messages about the sound output go to ui.
    explicit CSoundOut(UserInteraction& ui);
    virtual ~CSoundOut();
    CSoundOut(const CSoundOut&) = delete;
    CSoundOut& operator=(const CSoundOut&) = delete;

    // Copies count samples starting at first (count + 10 samples are kept, the extra ones 0).
    // Returns false after "Error in memory." when the copy cannot be had.
    bool SetSignal(const std::int16_t* samples, int first, int count, int sampleRate, bool oneShot);

    // Opens the default output and starts playing. 0 on success (also when there is no output
    // at all, after "No Sound Output Device"), otherwise the output's error code after a
    // message.
    int Start();
    // Discards whatever is left of the sound and closes the output.
    void Stop();
    void Pause();
    void Restart();

    int SampleRate() const { return sampleRate_; }
    int SampleCount() const { return sampleCount_; }
    // True while the output is open and has not finished.
    bool IsPlaying() const;

  private:
    UserInteraction& ui_;
    int sampleRate_ = kLowSynthesisRate;
    int sampleCount_ = 0;
    bool oneShot_ = true;
    QByteArray playBuffer_;  // count + 10 samples
    // Hands the output as much of the rest as it takes; false when the write fails.
    bool Feed();

    std::unique_ptr<QAudioSink> sink_;
    QIODevice* output_ = nullptr;  // the sink's device, written whole samples at a time
    QByteArray pending_;           // the signal and the trailing silence
    qsizetype written_ = 0;
    std::unique_ptr<QTimer> feeder_;
};

// Silence appended after the signal so that the end of the sound is not cut when the output
// stops on running dry.
inline constexpr int kTrailingSilenceMs = 300;

}  // namespace larkspur::gui
