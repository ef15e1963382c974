#pragma once
// Runs `larkspur --export ...` as a child process without a display, as a script would, and
// reads what it answered.

#include <sys/resource.h>

#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>

namespace larkspur::gui::test {

struct ExportOutcome {
    int exitCode = -1;  // -1: it crashed or did not finish
    QString out;
    QString err;
};

// fileSizeLimit > 0: the child may not make files larger than that many bytes, as on a disk
// that fills up (a write past it fails with EFBIG instead of raising SIGXFSZ).
inline ExportOutcome RunExport(const QStringList& arguments, long fileSizeLimit = 0) {
    QProcess process;
    if (fileSizeLimit > 0) {
        process.setChildProcessModifier([fileSizeLimit] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit),
                               static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(env);
    process.start(LARKSPUR_APP_PATH, QStringList{"--export"} + arguments);
    if (!process.waitForFinished(120000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}

// The number of lines of a program's answer.
inline int LineCount(const QString& text) {
    return text.trimmed().isEmpty() ? 0 : static_cast<int>(text.trimmed().split('\n').size());
}

}  // namespace larkspur::gui::test
