#pragma once
// Shared pieces of the GUI tests: a private home for the profile and the temp folder, answers
// to the modal dialogs the program opens, and the test's main().

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <deque>
#include <functional>
#include <vector>

#include "audio/wave_file.h"

namespace larkspur::gui::test {

// Points HOME, the XDG folders and the runtime folder at a fresh temporary folder, so that the
// profile and the default temp folder of every test run start empty.
inline QString SetUpPrivateHome() {
    static QTemporaryDir home;
    const QString root = home.path();
    QDir().mkpath(root + "/runtime");
    QFile::setPermissions(root + "/runtime",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toUtf8());
    return root;
}

// Writes a WAVE file of a sine tone and returns its path.
inline QString WriteToneWave(const QString& path, int rate, int milliseconds, double hertz) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(rate) * milliseconds / 1000);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * hertz * i / rate));
    }
    const std::vector<std::uint8_t> bytes =
        CWave::WriteWave(samples, static_cast<std::uint32_t>(rate));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    return path;
}

// Answers the modal dialogs that appear, one script step per dialog, in order.
class ModalScript : public QObject {
  public:
    using Step = std::function<void(QWidget*)>;

    ModalScript() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
        timer_.start();
    }
    void Then(Step step) { steps_.push_back(std::move(step)); }
    bool Done() const { return steps_.empty(); }
    int Handled() const { return handled_; }

    // A message box: records its text and presses the button.
    void AnswerMessage(QMessageBox::StandardButton button, QString* text = nullptr) {
        Then([button, text](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY2(box != nullptr, qPrintable(QString("expected a message box, got ") +
                                                w->metaObject()->className()));
            if (text != nullptr) *text = box->text();
            box->button(button)->click();
        });
    }
    // A file dialog: records its title and the name it offers, then accepts the given path
    // (an empty path cancels it).
    void AnswerFile(const QString& path, QString* title = nullptr, QString* offered = nullptr) {
        Then([path, title, offered](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY2(dialog != nullptr, qPrintable(QString("expected a file dialog, got ") +
                                                   w->metaObject()->className()));
            if (title != nullptr) *title = dialog->windowTitle();
            if (offered != nullptr) {
                auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
                *offered = edit != nullptr ? edit->text() : QString();
            }
            if (path.isEmpty()) {
                static_cast<QDialog*>(dialog)->reject();
                return;
            }
            // Typed as a user types it: the folder, then the name in the name field.
            dialog->setDirectory(QFileInfo(path).absolutePath());
            if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                edit->setText(QFileInfo(path).fileName());
            } else {
                dialog->selectFile(path);
            }
            static_cast<QDialog*>(dialog)->accept();
        });
    }

  private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == last_ || steps_.empty()) return;
        last_ = modal;
        Step step = std::move(steps_.front());
        steps_.pop_front();
        ++handled_;
        step(modal);
    }

    QTimer timer_;
    std::deque<Step> steps_;
    QPointer<QWidget> last_;
    int handled_ = 0;
};

}  // namespace larkspur::gui::test

#define LARKSPUR_GUI_TEST_MAIN(TestClass)                  \
    int main(int argc, char** argv) {                      \
        larkspur::gui::test::SetUpPrivateHome();           \
        QApplication app(argc, argv);                      \
        QApplication::setOrganizationName("Quillbank");    \
        QApplication::setApplicationName("Larkspur");      \
        QApplication::setAttribute(Qt::AA_Use96Dpi, true); \
        TestClass tc;                                      \
        return QTest::qExec(&tc, argc, argv);              \
    }
