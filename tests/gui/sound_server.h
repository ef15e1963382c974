#pragma once
// A private PulseAudio server with a null sink for playback tests: started before the first Qt
// Multimedia call (Qt connects once per process), stopped by its process id, and a recorder of
// what the sink plays, read from its monitor.

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace larkspur::gui::test {

class SoundServer {
  public:
    // Starts the server and points PULSE_SERVER at it; Ready() tells whether it answers.
    SoundServer() {
        const QByteArray dir = folder_.path().toUtf8();
        const QByteArray socket = dir + "/native";
        const std::string native =
            "module-native-protocol-unix socket=" + socket.toStdString() + " auth-anonymous=1";
        pid_ = fork();
        if (pid_ == 0) {
            setenv("HOME", dir.constData(), 1);
            setenv("XDG_RUNTIME_DIR", dir.constData(), 1);
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
            }
            execlp("pulseaudio", "pulseaudio", "--daemonize=no", "-n", "--exit-idle-time=-1", "-L",
                   native.c_str(), "-L", "module-null-sink sink_name=testsink",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        server_ = "unix:" + socket;
        qputenv("PULSE_SERVER", server_);
        for (int i = 0; i < 100 && !ready_; ++i) {
            ready_ = std::system("pactl info > /dev/null 2>&1") == 0;
            if (!ready_) usleep(50000);
        }
    }
    ~SoundServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;
    bool Ready() const { return ready_; }

  private:
    QTemporaryDir folder_;
    pid_t pid_ = -1;
    QByteArray server_;
    bool ready_ = false;
};

// Records the null sink's monitor as 16-bit mono samples at a given rate.
class MonitorRecorder {
  public:
    explicit MonitorRecorder(int rate) {
        process_.start("parec", {"--device=testsink.monitor", "--format=s16le",
                                 QStringLiteral("--rate=%1").arg(rate), "--channels=1", "--raw",
                                 "--latency-msec=10"});
        process_.waitForStarted();
    }
    ~MonitorRecorder() { Stop(); }
    std::vector<std::int16_t> Stop() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished(3000);
        }
        bytes_ += process_.readAllStandardOutput();
        std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes_.size() / 2));
        std::memcpy(samples.data(), bytes_.constData(), samples.size() * 2);
        return samples;
    }

  private:
    QProcess process_;
    QByteArray bytes_;
};

}  // namespace larkspur::gui::test
