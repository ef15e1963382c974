#pragma once
// What an outside tool (pdfinfo, pdftotext, identify, ...) prints for the GUI tests that read
// the program's files back with it.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace larkspur::gui::test {

// The standard output of program with arguments, after it has finished (at most a minute).
inline QString ToolOutput(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

}  // namespace larkspur::gui::test
