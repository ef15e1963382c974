// The "FFT/LPC Option", "Spectrogram Option" and "Pitch option" dialogs run from the table view:
// their lists and labels, the checks while typing, the even-number rule, the range check, the
// default buttons, OK storing into the document and its configuration file, Cancel changing
// nothing.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "document/configuration_file.h"
#include "document/larkspur_doc.h"
#include "document/whole_file.h"
#include "gui/base/command_ids.h"
#include "gui/editor/larkspur_view.h"
#include "gui/editor/option_fft_lpc.h"
#include "gui/editor/option_pitch.h"
#include "gui/editor/option_spectrogram.h"
#include "gui_test_support.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::ModalScript;

namespace {

// Reads the file anew at each call, so a comparison before and after a dialog sees what reached
// the disk and not the document's copy in memory. A file that does not open gives an empty array.
QByteArray FileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Copies the four bytes instead of casting the pointer, so the offset needs no alignment. They are
// taken in the machine's own byte order and nothing checks the bounds: at + 4 must not pass the
// end of bytes.
std::int32_t IntAt(const QByteArray& bytes, int at) {
    std::int32_t v = 0;
    std::memcpy(&v, bytes.constData() + at, 4);
    return v;
}

// As IntAt but for eight bytes, so at + 8 must lie within bytes. The last double read here starts
// at 27744 and ends at 27752, inside the 27760 bytes of a configuration file.
double DoubleAt(const QByteArray& bytes, int at) {
    double v = 0;
    std::memcpy(&v, bytes.constData() + at, 8);
    return v;
}

// Finds a child at any depth by object name and by type; a widget of that name but another class
// counts as not found. Most callers use the result unchecked, so the warning tells which name was
// wrong before a null pointer is followed.
template <typename T>
T* Named(QWidget* dialog, const char* name) {
    T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) qWarning("no widget named %s", name);
    return widget;
}

// Every text a user reads in the dialog: labels, buttons and check boxes.
QStringList TextsOf(QWidget* dialog) {
    QStringList texts;
    for (QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text();
    // QAbstractButton is the common base of push buttons, radio buttons and check boxes, so one
    // search covers them. A QGroupBox derives from neither it nor QLabel, hence the separate pass
    // for titles.
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        texts << button->text();
    for (QGroupBox* box : dialog->findChildren<QGroupBox*>()) texts << box->title();
    return texts;
}

// click() runs the connected slots before it returns. When OK is to raise a message box, Press
// therefore stays inside that box until it is closed, and AnswerNextMessage must have been called
// beforehand.
void Press(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}

// Types into the field as a user does, after clearing it.
void Retype(QLineEdit* field, const QString& text) {
    // Key events make the field emit textEdited, which setText does not, so checks made while
    // typing see every intermediate text: "60" arrives first as "6", then as "60".
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

// Answers the next message box with OK and records its text. A timer of its own: the timer that
// runs a dialog step is not fired again while that step waits in a nested message loop.
void AnswerNextMessage(QStringList* texts) {
    // The timer has no parent and polls until a message box turns up, then removes itself. Each
    // call thus has to be matched by exactly one message; an unused call would go on to answer a
    // later box. The list behind texts must live until then.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, texts] {
        // While no message is up, the active modal widget is the option dialog itself; the cast
        // then gives null and the next tick tries again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        // Stopped before the click so that no further tick can answer for the same box.
        // deleteLater is needed because this code runs within the timer's own signal, where
        // deleting it at once would destroy the running lambda.
        timer->stop();
        timer->deleteLater();
        *texts << box->text();
        // The text is recorded first, since the click ends the box and lets the code that opened
        // it go on, and that code may destroy the box.
        box->button(QMessageBox::Ok)->click();
    });
    timer->start();
}

// The field loses the keyboard focus, as when the user tabs or clicks elsewhere. Sent to the
// field itself: whether the offscreen window is active does not matter.
void LeaveField(QLineEdit* field) {
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack,
    // and any correction of the text is visible as soon as LeaveField returns.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

}  // namespace

// Each test queues a ModalScript step and then sends the command to the view, because
// HandleCommand does not return until the dialog is closed. Inside the step the widgets are worked
// and their texts copied to local variables; most are compared afterwards, since a failing QVERIFY
// in a lambda leaves only the lambda and not the test function.
class AnalysisOptionDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;
    // Lies inside folder_, so it is usable only while that folder exists. The document is opened
    // from this path and OK writes back to it.
    QString configPath_;
    // Declared before view_, which is built on *doc_: members are destroyed in reverse order, so
    // the view goes first.
    std::unique_ptr<CLarkspurDoc> doc_;
    std::unique_ptr<CLarkspurView> view_;

    // To open a second time, reset view_ and then doc_ beforehand; assigning doc_ while the old
    // view exists would destroy the document beneath it. A failing QVERIFY here records the
    // failure but returns only from this function.
    void OpenDocument() {
        doc_ = std::make_unique<CLarkspurDoc>(configPath_.toStdString());
        view_ = std::make_unique<CLarkspurView>(*doc_);
        view_->resize(800, 500);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    }

  private slots:
    // Qt Test runs this before each test function and before each row of a data table, so every
    // run starts with an empty folder and the settings of a new document.
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        configPath_ = folder_->filePath(kConfigurationFileName);
        OpenDocument();
    }

    // Takes things down in the reverse order of their making: the view before its document, and
    // the folder last, as QTemporaryDir deletes it with the configuration file in it. It runs
    // after a failed test as well.
    void cleanup() {
        view_.reset();
        doc_.reset();
        folder_.reset();
    }

    void theThreeCommandsAreAlwaysEnabled() {
        // The expected value is a filled optional, so a command the view does not know (an empty
        // optional) fails just as a disabled one does.
        for (int id : {cmd::kOptionsFftLpc, cmd::kOptionsSpectrogram, cmd::kOptionsPitch})
            QCOMPARE(view_->IsCommandEnabled(id), std::optional<bool>(true));
    }

    // Covers the whole path of a value: typed, corrected by the dialog, stored in the settings by
    // OK and written to the configuration file. The later comparisons follow that order.
    void fftLpcDialogChecksWhileTypingAndStoresOnOk() {
        ModalScript script;
        QStringList texts, messages;
        QString title;
        int entries = 0;
        QString entry3, appliedShown, rangeShown, lpcShown;
        // The step runs while HandleCommand below is waiting in the dialog's message loop. It
        // captures by reference, which holds because the locals outlive that call.
        script.Then([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionFFTLPC*>(w);
            QVERIFY(dialog != nullptr);
            title = dialog->windowTitle();
            texts = TextsOf(dialog);
            auto* list = Named<QComboBox>(dialog, "windowLength");
            entries = list->count();
            entry3 = list->itemText(3);
            // The points double from entry to entry, 32 times 2 to the power of the index: entry 3
            // is 256 points, entry 4 is 512 and entry 8 is 8192.
            QCOMPARE(list->currentIndex(), 3);
            // 512 points: the applied window follows the entry.
            list->setCurrentIndex(4);
            // setCurrentIndex does not emit activated, the signal of a choice made by the user, so
            // it is emitted by hand. The longest applied window then follows: 512 points / 11025
            // Hz = 46.4 ms, shown as 46.
            emit list->activated(4);
            QCOMPARE(Named<QLineEdit>(dialog, "appliedWindow")->text(), QString("46"));
            // Must come before the typing: the message box opens in the middle of the key events
            // and would otherwise block the step for good.
            AnswerNextMessage(&messages);
            // The "6" passes, being below 46; the "0" makes it 60, which brings the message and
            // puts the field back to 46.
            Retype(Named<QLineEdit>(dialog, "appliedWindow"), "60");
            appliedShown = Named<QLineEdit>(dialog, "appliedWindow")->text();
            AnswerNextMessage(&messages);
            // Goes over the limit only with the last digit, 600 being still allowed, so there is
            // one message and the field shows 5000.
            Retype(Named<QLineEdit>(dialog, "frequencyRange"), "6000");
            rangeShown = Named<QLineEdit>(dialog, "frequencyRange")->text();
            // An odd order is not corrected while typing but when the field is left, and without a
            // message: 17 becomes 16.
            Retype(Named<QLineEdit>(dialog, "lpcOrder"), "17");
            LeaveField(Named<QLineEdit>(dialog, "lpcOrder"));
            lpcShown = Named<QLineEdit>(dialog, "lpcOrder")->text();
            Named<QLineEdit>(dialog, "frequencyGridHz")->setText("500");
            Named<QRadioButton>(dialog, "relative")->setChecked(true);
            Press(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsFftLpc));
        // Shows that the step really ran; otherwise the variables compared below would still hold
        // their initial values.
        QVERIFY(script.Done());
        QCOMPARE(title, QString("FFT/LPC Option"));
        QCOMPARE(entries, 9);
        QCOMPARE(entry3, QString("  43  Hz   ( 256 pts)"));
        // contains compares whole entries, so the runs of blanks and the trailing blanks in these
        // texts count.
        for (const char* text : {"Bandwidth (Window Length ) = ", "Applied window length (ms)  = ",
                                 "Frequency range (Hz) = ", "Average step size (ms) = ",
                                 "LPC number of coefficients = ", "Draw LPC", "Absolute  (dB)  = ",
                                 "Relative ", "inches", "cm", "Width  = ", "Height =", "Color",
                                 "Black / White", "Add Frequency grid with spacing (Hz) = ",
                                 "Add Power grid with spacing (dB)       = ", "Default size"})
            QVERIFY2(texts.contains(QString::fromLatin1(text)), text);
        // Comparing the whole list checks the number and the order of the messages too: first the
        // applied window, then the frequency range, whose text ends with a blank.
        QCOMPARE(messages, QStringList({"Selected applied window is out of range.\nIt will be "
                                        "adjusted to maximum.",
                                        "Selected display frequency is out of range.\nIt will be "
                                        "adjusted to maximum. "}));
        QCOMPARE(appliedShown, QString("46"));
        QCOMPARE(rangeShown, QString("5000"));
        QCOMPARE(lpcShown, QString("16"));

        const Settings& s = doc_->settings;
        QCOMPARE(s.fftWindowIndex, 4);
        QCOMPARE(s.fftWindowPoints, 512);
        QCOMPARE(s.fftAppliedWindowMs, 46);
        QCOMPARE(s.fftFrequencyRange, 5000);
        QCOMPARE(s.lpcOrder, 16);
        QCOMPARE(s.fftAbsoluteScale, false);
        QCOMPARE(s.fftFrequencyGridHz, 500);
        // Read while the document is still open, so the values must have been written by OK itself
        // and not on closing.
        const QByteArray file = FileBytes(configPath_);
        QCOMPARE(file.size(), 27760);
        // In this block the index stands before the points, each in four bytes: 4 at 27536 and 512
        // at 27540.
        QCOMPARE(IntAt(file, 27536), 4);
        QCOMPARE(IntAt(file, 27540), 512);
        QCOMPARE(IntAt(file, 27544), 46);
        QCOMPARE(IntAt(file, 27556), 0);  // fftAbsoluteScale
        QCOMPARE(IntAt(file, 27592), 500);
        QCOMPARE(IntAt(file, 27604), 16);
    }

    // Two rules work one after the other: leaving the field evens the number down, and the range 4
    // to 100 is checked only on OK. So 3 first becomes 2 silently and is then refused, while 120
    // is even already and is refused as typed.
    void fftLpcOrderOutsideItsRangeKeepsTheDialogOpen() {
        ModalScript script;
        QStringList messages;
        bool stillOpen = false;
        QString evened;
        script.Then([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionFFTLPC*>(w);
            QVERIFY(dialog != nullptr);
            Retype(Named<QLineEdit>(dialog, "lpcOrder"), "3");
            LeaveField(Named<QLineEdit>(dialog, "lpcOrder"));
            evened = Named<QLineEdit>(dialog, "lpcOrder")->text();
            AnswerNextMessage(&messages);
            Press(dialog, QDialogButtonBox::Ok);
            // A result of 0 rules out acceptance, but a cancelled dialog has it too
            // (QDialog::Rejected is 0), so visibility has to be checked along with it.
            stillOpen = dialog->isVisible() && dialog->result() == 0;
            Retype(Named<QLineEdit>(dialog, "lpcOrder"), "120");
            AnswerNextMessage(&messages);
            Press(dialog, QDialogButtonBox::Ok);
            stillOpen = stillOpen && dialog->isVisible();
            // Ends the dialog after the two refusals; without it HandleCommand would never return.
            Press(dialog, QDialogButtonBox::Cancel);
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsFftLpc));
        QVERIFY(script.Done());
        QCOMPARE(evened, QString("2"));
        QVERIFY(stillOpen);
        // The constructor with a count gives two equal entries: each refused OK must have brought
        // this message once.
        QCOMPARE(messages, QStringList(2, "Please enter an integer between 4 and 100."));
        QCOMPARE(doc_->settings.lpcOrder, 14);
    }

    // Qt Test pairs this with the function of the same name without _data and runs that once per
    // row, with init and cleanup around each run, so no row sees the settings of another.
    void impossibleValuesAreRefusedNamingTheFieldAndItsRange_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        const int pitch = cmd::kOptionsPitch;
        const int spectrogram = cmd::kOptionsSpectrogram;
        const int fft = cmd::kOptionsFftLpc;
        QTest::newRow("pitch window 0") << pitch << "windowLength"
                                        << "0"
                                        << "Window length (ms) must be between 1 and 1000.";
        QTest::newRow("pitch step 0") << pitch << "stepSize"
                                      << "0"
                                      << "Step size (ms) must be between 1 and 1000.";
        // The test types 100 into displayHigh for this field, which makes the range 500 to 100.
        // The lower bound passes and the upper one is refused, its least value being lower + 1 =
        // 501.
        QTest::newRow("pitch display range reversed")
            << pitch << "displayLow"
            << "500"
            << "Display range (Hz) upper bound must be between 501 and 10000.";
        // The upper bound is set to 100 here too, but the message is about the lower one, so that
        // is checked first. Its limit of 9999 leaves room for an upper bound of 10000.
        QTest::newRow("pitch display range below 0")
            << pitch << "displayLow"
            << "-5"
            << "Display range (Hz) lower bound must be between 0 and 9999.";
        // The lower bound keeps its starting value of 50, so an equal upper bound makes an empty
        // range and the least one accepted is 51.
        QTest::newRow("pitch calculation range empty")
            << pitch << "rangeHigh"
            << "50"
            << "Calculation range (Hz) upper bound must be between 51 and 10000.";
        QTest::newRow("spectrogram pre-emphasis 1.5") << spectrogram << "preEmphasis"
                                                      << "1.5"
                                                      << "Pre-Emphasis must be between 0 and 1.";
        QTest::newRow("spectrogram frequency range 0")
            << spectrogram << "frequencyRange"
            << "0"
            << "Frequency range (Hz) must be between 1 and 100000.";
        QTest::newRow("spectrogram dynamic range 0")
            << spectrogram << "dynamicRange"
            << "0"
            << "Dynamic range (dB) must be between 1 and 200.";
        // Below four coefficients the model holds at most one resonance (none at 0).
        for (const char* order : {"0", "2", "-6"})
            QTest::addRow("spectrogram formant LPC coefficients %s", order)
                << spectrogram << "formantOrder" << order
                << "Formant tracking LPC coefficients must be between 4 and 400.";
        QTest::newRow("spectrogram print width 0") << spectrogram << "printWidth"
                                                   << "0"
                                                   << "Width must be between 0.1 and 100.";
        QTest::newRow("fft print width 0") << fft << "printWidth"
                                           << "0"
                                           << "Width must be between 0.1 and 100.";
        QTest::newRow("fft print height 1000") << fft << "printHeight"
                                               << "1000"
                                               << "Height must be between 0.1 and 100.";
    }
    void impossibleValuesAreRefusedNamingTheFieldAndItsRange() {
        // The names must be those of the columns added above, and the types must match; Qt Test
        // looks the values up by name at run time.
        QFETCH(int, command);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // A copy and not a reference, as it has to keep the state from before the dialog for the
        // comparison at the end.
        const Settings settings = doc_->settings;
        const QByteArray before = FileBytes(configPath_);
        ModalScript script;
        QStringList messages;
        bool stillOpen = false;
        script.Then([&](QWidget* w) {
            // Cast to the common base class, since the rows run through three different dialogs.
            auto* dialog = qobject_cast<QDialog*>(w);
            QVERIFY(dialog != nullptr);
            // The temporary byte array lives until the end of this statement, which is long enough
            // for the lookup by name.
            QLineEdit* edit = Named<QLineEdit>(dialog, field.toLatin1().constData());
            QVERIFY(edit != nullptr);
            Retype(edit, typed);
            if (field == "displayLow") Retype(Named<QLineEdit>(dialog, "displayHigh"), "100");
            // Called only after the typing: in these rows the one expected message comes from OK,
            // not from the key presses.
            AnswerNextMessage(&messages);
            Press(dialog, QDialogButtonBox::Ok);
            stillOpen = dialog->isVisible() && dialog->result() == 0;
            Press(dialog, QDialogButtonBox::Cancel);
        });
        QVERIFY(view_->HandleCommand(command));
        QVERIFY(script.Done());
        QVERIFY(stillOpen);
        QCOMPARE(messages, QStringList{message});
        // A refused OK followed by Cancel must leave nothing behind, neither a setting changed
        // halfway nor a rewritten file.
        QVERIFY(doc_->settings == settings);
        QCOMPARE(FileBytes(configPath_), before);
    }

    void fftLpcEnablingAndDefaultSize() {
        ModalScript script;
        script.Then([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionFFTLPC*>(w);
            QVERIFY(dialog != nullptr);
            auto* db = Named<QLineEdit>(dialog, "absoluteDb");
            // A new document starts with the absolute scale, so the dB field is enabled before
            // anything is clicked.
            QVERIFY(db->isEnabled());
            Named<QRadioButton>(dialog, "relative")->click();
            QVERIFY(!db->isEnabled());
            Named<QRadioButton>(dialog, "absolute")->click();
            QVERIFY(db->isEnabled());
            // setChecked emits toggled but not clicked, so the spacing field has to follow the
            // state of the box and not only a mouse click.
            Named<QCheckBox>(dialog, "frequencyGrid")->setChecked(false);
            QVERIFY(!Named<QLineEdit>(dialog, "frequencyGridHz")->isEnabled());
            Named<QCheckBox>(dialog, "powerGrid")->setChecked(false);
            QVERIFY(!Named<QLineEdit>(dialog, "powerGridDb")->isEnabled());

            // From here to the "2.5" and entry 7 below, values are moved away from their defaults,
            // so that the button has something to restore.
            Named<QRadioButton>(dialog, "relative")->click();
            Named<QRadioButton>(dialog, "blackWhite")->click();
            Named<QRadioButton>(dialog, "cm")->click();
            Named<QCheckBox>(dialog, "drawLpc")->setChecked(false);
            Named<QLineEdit>(dialog, "printWidth")->setText("2.5");
            Named<QComboBox>(dialog, "windowLength")->setCurrentIndex(7);
            // Despite its label the button restores more than the print size: the window, the
            // scale, the colour, the unit, the LPC curve and both grids come back as well.
            Named<QPushButton>(dialog, "defaultSize")->click();
            QCOMPARE(Named<QComboBox>(dialog, "windowLength")->currentIndex(), 3);
            // Follows from the restored entry 3: 256 points / 11025 Hz = 23.2 ms, shown as 23.
            QCOMPARE(Named<QLineEdit>(dialog, "appliedWindow")->text(), QString("23"));
            QCOMPARE(Named<QLineEdit>(dialog, "frequencyRange")->text(), QString("5000"));
            QCOMPARE(Named<QLineEdit>(dialog, "lpcOrder")->text(), QString("14"));
            QCOMPARE(Named<QLineEdit>(dialog, "printWidth")->text(), QString("6"));
            QCOMPARE(Named<QLineEdit>(dialog, "printHeight")->text(), QString("4"));
            QVERIFY(Named<QRadioButton>(dialog, "absolute")->isChecked());
            QVERIFY(Named<QRadioButton>(dialog, "colour")->isChecked());
            QVERIFY(Named<QRadioButton>(dialog, "inches")->isChecked());
            QVERIFY(Named<QCheckBox>(dialog, "drawLpc")->isChecked());
            QVERIFY(Named<QCheckBox>(dialog, "frequencyGrid")->isChecked());
            QVERIFY(Named<QCheckBox>(dialog, "powerGrid")->isChecked());
            // Restoring the absolute scale must also enable its dB field again, which the click on
            // "relative" had disabled.
            QVERIFY(db->isEnabled());
            QCOMPARE(Named<QLineEdit>(dialog, "powerGridDb")->text(), QString("20"));
            Press(dialog, QDialogButtonBox::Cancel);
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsFftLpc));
        QVERIFY(script.Done());
    }

    void cancelChangesNeitherTheDocumentNorTheFile() {
        const QByteArray before = FileBytes(configPath_);
        // Opening the document on an empty folder has already produced a complete file, so the
        // comparison at the end is not one of two empty arrays.
        QCOMPARE(before.size(), 27760);
        const Settings settings = doc_->settings;
        for (int id : {cmd::kOptionsFftLpc, cmd::kOptionsSpectrogram, cmd::kOptionsPitch}) {
            ModalScript script;
            script.Then([&](QWidget* w) {
                // 7 is not valid everywhere, for instance as a pre-emphasis, which must lie
                // between 0 and 1. No message is answered here, so Cancel has to close the dialog
                // without the range check.
                for (QLineEdit* field : w->findChildren<QLineEdit*>()) field->setText("7");
                Press(w, QDialogButtonBox::Cancel);
            });
            QVERIFY(view_->HandleCommand(id));
            QVERIFY(script.Done());
        }
        QVERIFY(doc_->settings == settings);
        QCOMPARE(FileBytes(configPath_), before);
    }

    // The spectrogram's window counts points at 11025 Hz whatever the synthesis rate: its list
    // shows their bandwidths there, and a line under it says so.
    void spectrogramWindowListCountsPointsAt11025Hz() {
        // The dialog is built straight from its values, with neither a view nor a message loop.
        // Only the rate changes between the rounds, and the texts must not.
        for (const double rate : {22050.0, 11025.0}) {
            SpectrogramOptionsValues values;
            values.sampleRate = rate;
            COptionSpectrogram dialog(values);
            auto* list = Named<QComboBox>(&dialog, "windowLength");
            QCOMPARE(list->count(), 5);
            // The bandwidth is 11025 Hz divided by the points, with the fraction cut off: 11025 /
            // 32 = 344.5 gives 344, and 11025 / 512 = 21.5 gives 21.
            QCOMPARE(list->itemText(0), QString("  344  Hz  (  32 pts)"));
            QCOMPARE(list->itemText(1), QString("  172  Hz  (  64 pts)"));
            QCOMPARE(list->itemText(4), QString("  21  Hz   ( 512 pts)"));
            const auto* note = dialog.findChild<QLabel*>("windowNote");
            QVERIFY(note != nullptr);
            QCOMPARE(note->text(),
                     QString("Points at 11025 Hz; at other rates the window spans the same time."));
        }
    }

    // The FFT/LPC window's points count at 11025 Hz too, so that a 48 kHz recording's FFT
    // spans the same time as the synthesis's: the list shows the bandwidths there, choosing an
    // entry gives the same longest applied window at every rate, and a line says so.
    void fftLpcWindowListCountsPointsAt11025Hz() {
        for (const double rate : {48000.0, 22050.0, 11025.0}) {
            FftLpcOptionsValues values;
            values.sampleRate = rate;
            COptionFFTLPC dialog(values);
            auto* list = Named<QComboBox>(&dialog, "windowLength");
            QCOMPARE(list->count(), 9);
            QCOMPARE(list->itemText(3), QString("  43  Hz   ( 256 pts)"));
            // 11025 / 8192 = 1.3, shown as 1. Taken at 48000 Hz it would be 5.9, so the first
            // round would notice a list that used the recording's rate.
            QCOMPARE(list->itemText(8), QString("  1  Hz   (8192 pts)"));
            list->setCurrentIndex(4);
            emit list->activated(4);
            // 512 points at 11025 Hz last 46 ms; counted at 48000 Hz they would last only 10.
            QCOMPARE(Named<QLineEdit>(&dialog, "appliedWindow")->text(), QString("46"));
            const auto* note = dialog.findChild<QLabel*>("windowNote");
            QVERIFY(note != nullptr);
            QCOMPARE(note->text(),
                     QString("Points at 11025 Hz; at other rates the window spans the same time."));
        }
    }

    void spectrogramDialogTakesAnyRangeAndLimitsTheFormantOrder() {
        ModalScript script;
        QStringList texts;
        int entries = 0;
        QString order, formantsAfterDefaults, rangeAfterDefaults;
        script.Then([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionSpectrogram*>(w);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->windowTitle(), QString("Spectrogram Option"));
            texts = TextsOf(dialog);
            auto* list = Named<QComboBox>(dialog, "windowLength");
            entries = list->count();
            QCOMPARE(list->currentIndex(), 1);
            // Defaults: everything back, "Display formants" as it was.
            Named<QCheckBox>(dialog, "showFormants")->setChecked(false);
            // Changed along with the formant box so that one press of the button shows both cases:
            // the range returns to 5000, the box stays unticked.
            Named<QLineEdit>(dialog, "frequencyRange")->setText("1234");
            Named<QPushButton>(dialog, "defaults")->click();
            // Kept as a word instead of a bool, so that a step that never ran leaves an empty
            // text, which differs from "off".
            formantsAfterDefaults =
                Named<QCheckBox>(dialog, "showFormants")->isChecked() ? "on" : "off";
            rangeAfterDefaults = Named<QLineEdit>(dialog, "frequencyRange")->text();

            list->setCurrentIndex(4);
            emit list->activated(4);
            // No answer is prepared for a message, so one raised while typing would block the
            // test: this dialog takes 9000 where the FFT/LPC dialog cuts 6000 down to 5000.
            Retype(Named<QLineEdit>(dialog, "frequencyRange"), "9000");
            // 401 is odd and above the limit. Leaving the field makes it 400, the even number
            // below it and also the highest order OK accepts.
            Retype(Named<QLineEdit>(dialog, "formantOrder"), "401");
            LeaveField(Named<QLineEdit>(dialog, "formantOrder"));
            order = Named<QLineEdit>(dialog, "formantOrder")->text();
            Named<QRadioButton>(dialog, "cm")->click();
            Named<QLineEdit>(dialog, "preEmphasis")->setText("0.5");
            Press(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsSpectrogram));
        QVERIFY(script.Done());
        QCOMPARE(entries, 5);
        for (const char* text :
             {"Bandwidth (Window Length)  = ", "Frequency range (Hz) = ", "Dynamic range (dB) = ",
              "Pre-Emphasis (0-1)(0 adds nothing)", "Display formants",
              "Formant tracking LPC coefficients        = ",
              "Add frequency grid with spacing (Hz)   = ",
              "Add time grid with spacing (ms)            =", "Inches", "cm",
              "Width   = ", "Height  =", "Defaults",
              "Note:\nA value of 0 will make the time grids adjust automatically to the zoomed "
              "window.\nGrid is always displayed on the main screen but follows the selection "
              "for the print and bitmap."})
            QVERIFY2(texts.contains(QString::fromLatin1(text)), text);
        QCOMPARE(formantsAfterDefaults, QString("off"));
        QCOMPARE(rangeAfterDefaults, QString("5000"));
        QCOMPARE(order, QString("400"));
        const Settings& s = doc_->settings;
        QCOMPARE(s.spectrogramWindowIndex, 4);
        QCOMPARE(s.spectrogramWindowPoints, 512);
        QCOMPARE(s.spectrogramFrequencyRange, 9000);  // no check, no message
        QCOMPARE(s.formantTrackingLpcOrder, 400);
        QCOMPARE(s.spectrogramSizeInInches, false);
        QCOMPARE(s.spectrogramPreEmphasis, 0.5);
        QCOMPARE(s.spectrogramShowFormants, false);
        const QByteArray file = FileBytes(configPath_);
        // Here the points come before the index, the other way round from the FFT/LPC block: 512
        // at 27616 and 4 at 27620.
        QCOMPARE(IntAt(file, 27616), 512);
        QCOMPARE(IntAt(file, 27620), 4);
        QCOMPARE(IntAt(file, 27624), 9000);
        QCOMPARE(DoubleAt(file, 27632), 0.5);
        QCOMPARE(IntAt(file, 27644), 400);
        QCOMPARE(IntAt(file, 27648), 0);
    }

    void pitchDialogShowsIntegersAndStoresThemAsDoubles() {
        // A configuration whose threshold is 2.5 %.
        view_.reset();
        // The settings are read when a document is built, so the old one is dropped, the file
        // replaced and a new document opened on it.
        doc_.reset();
        ConfigurationRecord record;
        record.settings.pitchThresholdPercent = 2.5;
        WriteConfigurationImage(configPath_.toStdString(), EncodeConfiguration(record));
        OpenDocument();
        // Makes sure the fraction survived loading, so that its loss further down is the dialog's
        // doing.
        QCOMPARE(doc_->settings.pitchThresholdPercent, 2.5);

        ModalScript script;
        QStringList texts;
        QString threshold;
        script.Then([&](QWidget* w) {
            auto* dialog = qobject_cast<COptionPitch*>(w);
            QVERIFY(dialog != nullptr);
            QCOMPARE(dialog->windowTitle(), QString("Pitch option"));
            texts = TextsOf(dialog);
            // The field is only read, never edited, so what OK stores for the threshold is simply
            // the number shown.
            threshold = Named<QLineEdit>(dialog, "threshold")->text();
            Named<QLineEdit>(dialog, "displayHigh")->setText("420");
            Press(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsPitch));
        QVERIFY(script.Done());
        for (const char* text :
             {"Calculation Method", "Window length (ms)  = ", "Step size (ms)           = ",
              "Frequency deviation (Hz) = ", "Tracking threshold (%)     = ",
              "Calculation range (Hz)  = ", "Display range (Hz)        = ", "to",
              "Add Frequency grid with spacing (Hz) = ", "Defaults "})
            QVERIFY2(texts.contains(QString::fromLatin1(text)), text);
        // The fraction of 2.5 is dropped for display, and pressing OK makes this lasting: the
        // document then holds 2.0, still written to the file as an eight-byte double.
        QCOMPARE(threshold, QString("2"));
        QCOMPARE(doc_->settings.pitchThresholdPercent, 2.0);
        QCOMPARE(doc_->settings.pitchDisplayHighHz, 420);
        const QByteArray file = FileBytes(configPath_);
        QCOMPARE(DoubleAt(file, 27744), 2.0);
        QCOMPARE(IntAt(file, 27720), 420);
    }

    // The button only fills the fields; the settings take the values on OK, which is why they are
    // compared after the dialog has closed.
    void pitchDefaultsDifferFromANewDocument() {
        ModalScript script;
        QStringList shown;
        script.Then([&](QWidget* w) {
            Named<QPushButton>(w, "defaults")->click();
            for (const char* name :
                 {"windowLength", "stepSize", "deviation", "threshold", "rangeLow", "rangeHigh",
                  "displayLow", "displayHigh", "frequencyGridHz"})
                shown << Named<QLineEdit>(w, name)->text();
            shown << (Named<QCheckBox>(w, "frequencyGrid")->isChecked() ? "on" : "off");
            Press(w, QDialogButtonBox::Ok);
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsPitch));
        QVERIFY(script.Done());
        // The nine fields in the order of the names above, then the state of the grid box.
        QCOMPARE(shown,
                 QStringList({"35", "10", "100", "1", "50", "500", "50", "500", "20", "on"}));
        QCOMPARE(doc_->settings.pitchThresholdPercent, 1.0);
        QCOMPARE(doc_->settings.pitchDisplayLowHz, 50);
        QCOMPARE(doc_->settings.pitchFrequencyGrid, true);
    }

    void pitchMethodButtonsChooseTheTrackerAndStoreIt() {
        // pitchMethod lies after the four doubles and four integers of the pitch block.
        constexpr int kPitchMethodOffset = 27736;
        // 0 stands for the cepstral method and 1 for autocorrelation, as the button checked first
        // and the value stored at the end show.
        QCOMPARE(doc_->settings.pitchMethod, 0);
        ModalScript script;
        QString texts;
        bool cepstralFirst = false;
        script.Then([&](QWidget* w) {
            cepstralFirst = Named<QRadioButton>(w, "cepstral")->isChecked() &&
                            !Named<QRadioButton>(w, "autocorrelation")->isChecked();
            texts = Named<QRadioButton>(w, "cepstral")->text() + "|" +
                    Named<QRadioButton>(w, "autocorrelation")->text();
            // Choosing this radio button releases the cepstral one, since the two exclude each
            // other.
            Named<QRadioButton>(w, "autocorrelation")->click();
            Named<QPushButton>(w, "defaults")->click();  // leaves the method as chosen
            Press(w, QDialogButtonBox::Ok);
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsPitch));
        QVERIFY(script.Done());
        QVERIFY(cepstralFirst);
        QCOMPARE(texts, QString("Cepstral|Autocorrelation"));
        QCOMPARE(doc_->settings.pitchMethod, 1);
        // The file is read again at this point because the second dialog below must leave exactly
        // this value in it.
        QCOMPARE(IntAt(FileBytes(configPath_), kPitchMethodOffset), 1);

        // Reopened, the dialog shows the stored method; Cancel changes nothing.
        ModalScript again;
        bool autocorrelationShown = false;
        again.Then([&](QWidget* w) {
            autocorrelationShown = Named<QRadioButton>(w, "autocorrelation")->isChecked();
            // Changes the choice before the dialog is given up, so that Cancel has something to
            // discard.
            Named<QRadioButton>(w, "cepstral")->click();
            static_cast<QDialog*>(w)->reject();
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsPitch));
        QVERIFY(again.Done());
        QVERIFY(autocorrelationShown);
        QCOMPARE(doc_->settings.pitchMethod, 1);
        QCOMPARE(IntAt(FileBytes(configPath_), kPitchMethodOffset), 1);
    }

    void copySynthesisMethodIsAutocorrelationUnlessTheCepstralOneIsTicked() {
        // copyPitchMethod follows pitchMethod in the pitch block.
        constexpr int kCopyPitchMethodOffset = 27740;
        // The numbers run the other way from pitchMethod: here 0 is autocorrelation, with the box
        // unticked, and 1 is the cepstral method.
        QCOMPARE(doc_->settings.copyPitchMethod, 0);
        ModalScript script;
        bool untickedFirst = false;
        script.Then([&](QWidget* w) {
            untickedFirst = !Named<QCheckBox>(w, "copyCepstral")->isChecked();
            Named<QCheckBox>(w, "copyCepstral")->click();
            Named<QPushButton>(w, "defaults")->click();  // leaves the choice as made
            Press(w, QDialogButtonBox::Ok);
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsPitch));
        QVERIFY(script.Done());
        QVERIFY(untickedFirst);
        QCOMPARE(doc_->settings.copyPitchMethod, 1);
        QCOMPARE(doc_->settings.pitchMethod, 0);  // the other tracks keep theirs
        QCOMPARE(IntAt(FileBytes(configPath_), kCopyPitchMethodOffset), 1);

        ModalScript again;
        bool tickedShown = false;
        again.Then([&](QWidget* w) {
            tickedShown = Named<QCheckBox>(w, "copyCepstral")->isChecked();
            // The box was reopened ticked, so this click unticks it, and OK must then store 0
            // again in both the document and the file.
            Named<QCheckBox>(w, "copyCepstral")->click();
            Press(w, QDialogButtonBox::Ok);
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsPitch));
        QVERIFY(again.Done());
        QVERIFY(tickedShown);
        QCOMPARE(doc_->settings.copyPitchMethod, 0);
        QCOMPARE(IntAt(FileBytes(configPath_), kCopyPitchMethodOffset), 0);
    }

    // The document was opened on a file of its own in init; the file is exchanged while it is
    // open. OK then still changes the settings in memory, but a file carrying another version must
    // stay as it is, byte for byte.
    void okWithAForeignConfigurationFileLeavesItAlone() {
        ConfigurationRecord foreign;
        foreign.version = "1808";
        WriteConfigurationImage(configPath_.toStdString(), EncodeConfiguration(foreign));
        const QByteArray before = FileBytes(configPath_);
        ModalScript script;
        script.Then([&](QWidget* w) {
            // 44 lies within the allowed 1 to 200, so OK closes the dialog without a message.
            Named<QLineEdit>(w, "dynamicRange")->setText("44");
            Press(w, QDialogButtonBox::Ok);
        });
        QVERIFY(view_->HandleCommand(cmd::kOptionsSpectrogram));
        QVERIFY(script.Done());
        QCOMPARE(doc_->settings.spectrogramDynamicRangeDb, 44);
        QCOMPARE(FileBytes(configPath_), before);
    }
};

// The moc file is included at the end because the Q_OBJECT class is defined in this source file
// and not in a header; its generated code needs the full class definition above it.
LARKSPUR_GUI_TEST_MAIN(AnalysisOptionDialogsTest)
#include "analysis_option_dialogs_test.moc"
