// "Make Continuum..." run from the table view of /ba/: the dialog filled in as a user fills it,
// OK writing the steps (checked on disk), Cancel writing nothing, and every refusal shown in a
// message box with the dialog left open.

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <fstream>
#include <sstream>

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "editing/continuum_files.h"
#include "gui/base/command_ids.h"
#include "gui/editor/larkspur_view.h"
#include "gui_test_support.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::ModalScript;

namespace {

// Runs the Make Continuum command through a real view and its modal dialog, then reads the written
// files back and compares them with the two endpoint tables. Each test queues its steps on a
// ModalScript before calling HandleCommand, which returns once the dialog has closed; the steps
// act on whichever window is open at that moment, and Done() afterwards confirms that they were
// used up. Fresh documents, a fresh view and an empty output folder are made for each test, so the
// files found there come from that test alone.
const std::string kExamples = LARKSPUR_EXAMPLES;
// Built from kExamples, which has to stay above: globals of one file are initialised in the order
// they are written.
const std::string kBa = kExamples + "/continuum_ba.kpf";
const std::string kDa = kExamples + "/continuum_da.kpf";

// Traunmüller's Bark scale with both end corrections, written out here on its own.
double Bark(double f) {
    // At 1960 Hz this is 26.81 / 2 - 0.53 = 12.875, which needs no correction. At 100 Hz it is
    // 0.77, and the low-end correction adds 0.15 * 1.23 to give 0.96.
    double z = 26.81 * f / (1960 + f) - 0.53;
    if (z < 2) z += 0.15 * (2 - z);
    if (z > 20.1) z += 0.22 * (z - 20.1);
    return z;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, and so no rows in TsvRows.
std::string ReadText(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<QStringList> TsvRows(const QString& path) {
    std::vector<QStringList> rows;
    for (const QString& line : QString::fromStdString(ReadText(path)).split('\n')) {
        // The newline that ends the last line leaves an empty piece after the split; skipping it
        // keeps the row count equal to the header plus the steps.
        if (!line.isEmpty()) rows.push_back(line.split('\t'));
    }
    return rows;
}

template <typename T>
T* Child(QWidget* dialog, const QString& name) {
    T* child = dialog->findChild<T*>(name);
    // The callers use the pointer at once, so a missing child is named in the log first.
    if (child == nullptr) qWarning("no child %s", qPrintable(name));
    return child;
}

void Type(QWidget* dialog, const char* field, const QString& text) {
    auto* edit = Child<QLineEdit>(dialog, QString::fromLatin1(field));
    edit->setText(text);
    // setText does not send editingFinished, which a user causes by leaving the field. The dialog
    // reads table B on this signal, so without it the parameter boxes would not follow the new
    // path.
    emit edit->editingFinished();
}

// Clicked once the script's step has returned: a message box the click opens is then answered by
// the script's next step (its timer does not fire again while a step runs).
void Press(QWidget* dialog, QDialogButtonBox::StandardButton which) {
    // The button is the timer's context object, so the click is dropped if the dialog has been
    // destroyed before the event loop gets to it.
    QTimer::singleShot(0, dialog->findChild<QDialogButtonBox*>()->button(which),
                       &QAbstractButton::click);
}

// The rows in which some cell of the two tables differs.
std::vector<int> Differing(const CLarkspurDoc& a, const CLarkspurDoc& b) {
    std::vector<int> rows;
    for (int row = 0; row < kParameterCount; ++row) {
        // Counts by the columns of a, so b must have at least as many.
        for (int c = 0; c < a.table.ColumnCount(); ++c) {
            if (a.table.GetCellValue(c, row) != b.table.GetCellValue(c, row)) {
                rows.push_back(row);
                // One differing cell is enough; leaving the column loop lists each row once, in
                // ascending order.
                break;
            }
        }
    }
    return rows;
}

// The same symbols end the dialog's object names, such as vary_f2 and scale_av, which lets the
// tests compare boxes with table rows.
QString Symbol(int row) {
    return QString::fromStdString(FactoryParameters()[static_cast<std::size_t>(row)].symbol);
}

}  // namespace

class MakeContinuumTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this before each test function, and cleanup after it.
    void init() {
        out_ = std::make_unique<QTemporaryDir>();
        doc_ = OpenContinuumEndpoint(kBa, "");
        doc_->pathName = kBa;
        da_ = OpenContinuumEndpoint(kDa, "");
        // The view works on *doc_ itself, not on a copy: a test may change doc_ afterwards and the
        // command uses the changed table.
        view_ = std::make_unique<CLarkspurView>(*doc_);
        view_->resize(800, 500);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    }
    void cleanup() {
        // The view goes first because it refers to the document.
        view_.reset();
        doc_.reset();
        out_.reset();
    }

    void okWritesSevenStepsOnBarkWithWaveFilesAndAManifest() {
        ModalScript script;
        // The steps store what they see in locals like this one, and most checks wait until the
        // command has returned: a QVERIFY that fails inside a step leaves only the lambda, not the
        // test.
        QStringList ticked;
        bool avOffersHzOnly = false;
        script.Then([&](QWidget* dialog) {
            // B comes first, since reading it sets the parameter boxes that the next lines look at
            // and change.
            Type(dialog, "endpointB", QString::fromStdString(kDa));
            for (auto* box : dialog->findChildren<QCheckBox*>(QRegularExpression("^vary_"))) {
                // Noted before the boxes are changed below; mid(5) cuts off "vary_", so vary_f2
                // becomes f2.
                if (box->isChecked()) ticked << box->objectName().mid(5);
            }
            auto* av = Child<QComboBox>(dialog, "scale_av");
            avOffersHzOnly = av->count() == 1 && !av->isEnabled();
            auto* every = Child<QComboBox>(dialog, "everyScale");
            every->setCurrentIndex(static_cast<int>(ContinuumScale::Bark));
            // setCurrentIndex does not send activated, which Qt keeps for a choice made by the
            // user, so it is sent by hand.
            emit every->activated(every->currentIndex());
            // Only f2 and f3 vary.
            for (auto* box : dialog->findChildren<QCheckBox*>(QRegularExpression("^vary_"))) {
                box->setChecked(box->objectName() == "vary_f2" || box->objectName() == "vary_f3");
            }
            Type(dialog, "steps", "7");
            Type(dialog, "folder", out_->path());
            Type(dialog, "prefix", "bada");
            QVERIFY(Child<QCheckBox>(dialog, "writeWave")->isChecked());
            Press(dialog, QDialogButtonBox::Ok);
        });
        QString report;
        // Queued as the second step, for the report that follows a successful OK.
        script.AnswerMessage(QMessageBox::Ok, &report);
        view_->HandleCommand(cmd::kMakeContinuum);
        QVERIFY(script.Done());

        // The differing parameters were ticked when B was read, and av offers Hz only.
        QStringList expected;
        for (int row : Differing(*doc_, *da_)) expected << Symbol(row);
        // The lists are compared in order, so the dialog's boxes have to come in the table's row
        // order as well.
        QCOMPARE(ticked, expected);
        QVERIFY(ticked.contains("f2") && ticked.contains("f3"));
        QVERIFY(avOffersHzOnly);

        QVERIFY2(report.contains("7 tables") && report.contains("7 WAVE files") &&
                     report.contains("bada_manifest.tsv") && report.contains(out_->path()),
                 qPrintable(report));
        QDir folder(out_->path());
        // 7 tables, 7 WAVE files and 1 manifest. Hidden files are counted so that a leftover
        // temporary file would show.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).size(), 15);
        const auto first = OpenContinuumEndpoint(folder.filePath("bada_01.kpf").toStdString(), "");
        const auto last = OpenContinuumEndpoint(folder.filePath("bada_07.kpf").toStdString(), "");
        const auto third = OpenContinuumEndpoint(folder.filePath("bada_03.kpf").toStdString(), "");
        for (int c = 0; c < doc_->table.ColumnCount(); ++c) {
            for (int row = 0; row < kParameterCount; ++row) {
                QCOMPARE(first->table.GetCellValue(c, row), doc_->table.GetCellValue(c, row));
                // At the last step only the two ticked rows reach B; the others still hold A's
                // values although B differs in some of them.
                const CLarkspurDoc& end = (row == kF2 || row == kF3) ? *da_ : *doc_;
                QCOMPARE(last->table.GetCellValue(c, row), end.table.GetCellValue(c, row));
            }
            // Step 3 lies a third of the way on the Bark scale, to a whole hertz.
            const double a = doc_->table.GetCellValue(c, kF2);
            const double b = da_->table.GetCellValue(c, kF2);
            // Step 3 of 7 has the fraction (3 - 1) / (7 - 1) = 1/3. The tolerance leaves room for
            // rounding to a whole hertz: near 1000 Hz one hertz is about 0.006 Bark, so half a
            // hertz shifts the value by 0.003.
            QVERIFY(std::abs(Bark(third->table.GetCellValue(c, kF2)) -
                             (Bark(a) + (Bark(b) - Bark(a)) / 3)) < 0.01);
        }
        const auto rows = TsvRows(folder.filePath("bada_manifest.tsv"));
        // The header and one row per step.
        QCOMPARE(rows.size(), std::size_t{8});
        // The chosen parameters in the table's order: f3 above f2.
        QCOMPARE(rows[0], QStringList({"step", "kpf", "wav", "fraction", "f3_middle", "f3_mean",
                                       "f2_middle", "f2_mean"}));
        for (int k = 1; k <= 7; ++k) {
            const QStringList& row = rows[static_cast<std::size_t>(k)];
            QCOMPARE(row[1], QString("bada_0%1.kpf").arg(k));
            QVERIFY(folder.exists(row[2]));
            // Runs from 0 at step 1 through 0.5 at step 4 to 1 at step 7, so both endpoints are
            // part of the continuum.
            QCOMPARE(row[3].toDouble(), (k - 1) / 6.0);
            const auto step = OpenContinuumEndpoint(folder.filePath(row[1]).toStdString(), "");
            // Field 6 is f2_middle in the header above, and column 20 is the middle one of the
            // table's 40 (40 / 2, counted from 0).
            QCOMPARE(row[6].toDouble(), step->table.GetCellValue(20, kF2));
        }
    }

    // The next run starts from table B, the folder and the prefix of the last confirmed one,
    // with B read again (its differing parameters ticked).
    void theNextRunStartsFromTheLastConfirmedChoices() {
        // One script serves both runs: its first two steps are used up by the first command, and
        // the step for the second dialog is added afterwards.
        ModalScript script;
        script.Then([&](QWidget* dialog) {
            Type(dialog, "endpointB", QString::fromStdString(kDa));
            Type(dialog, "folder", out_->path());
            Type(dialog, "prefix", "bada");
            Child<QCheckBox>(dialog, "writeWave")->setChecked(false);
            Press(dialog, QDialogButtonBox::Ok);
        });
        script.AnswerMessage(QMessageBox::Ok);
        view_->HandleCommand(cmd::kMakeContinuum);
        QVERIFY(script.Done());
        QVERIFY(QFileInfo::exists(QDir(out_->path()).filePath("bada_01.kpf")));

        QString b, folder, prefix;
        bool f2Ticked = false;
        script.Then([&](QWidget* dialog) {
            // The fields are read before anything is typed, so they show what the dialog filled in
            // by itself.
            b = Child<QLineEdit>(dialog, "endpointB")->text();
            folder = Child<QLineEdit>(dialog, "folder")->text();
            prefix = Child<QLineEdit>(dialog, "prefix")->text();
            f2Ticked = Child<QCheckBox>(dialog, "vary_f2")->isChecked();
            Press(dialog, QDialogButtonBox::Cancel);
        });
        view_->HandleCommand(cmd::kMakeContinuum);
        QVERIFY(script.Done());
        QCOMPARE(b, QString::fromStdString(kDa));
        QCOMPARE(folder, out_->path());
        QCOMPARE(prefix, QString("bada"));
        // A remembered path alone would not tick this box; it shows that B was read again when the
        // dialog opened.
        QVERIFY(f2Ticked);
    }

    void cancelWritesNothing() {
        ModalScript script;
        script.Then([&](QWidget* dialog) {
            Type(dialog, "endpointB", QString::fromStdString(kDa));
            Type(dialog, "folder", out_->path());
            Press(dialog, QDialogButtonBox::Cancel);
        });
        view_->HandleCommand(cmd::kMakeContinuum);
        QVERIFY(script.Done());
        // A single window was answered: Cancel closes the dialog without a question or a report.
        QCOMPARE(script.Handled(), 1);
        QVERIFY(QDir(out_->path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    // Some values are keywords that the test turns into paths inside the temporary folder:
    // "short", "text" and "missing" for B, "nowhere" for the folder, and an empty folder for the
    // subfolder "steps". The message column holds a part of the expected text, not the whole of
    // it.
    void eachRefusalShowsTheCoreMessageAndWritesNothing_data() {
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("untickAll");
        QTest::addColumn<QString>("message");
        const QString da = QString::fromStdString(kDa);
        // The shape is what differs here: the example table A has 40 columns and a factory
        // document 20.
        QTest::newRow("different shapes") << "short"
                                          << "7"
                                          << "" << false << "A has 40 columns, B has 20";
        QTest::newRow("one step") << da << "1"
                                  << "" << false << "2 steps or more";
        QTest::newRow("no parameter") << da << "7"
                                      << "" << true << "No parameter is chosen";
        QTest::newRow("unreadable B") << "text"
                                      << "7"
                                      << "" << false << "File type not recog";
        // Matched up to the colon only, so the reason given after the path is left open.
        QTest::newRow("missing B") << "missing"
                                   << "7"
                                   << "" << false << "missing.kpf: ";
        QTest::newRow("no B") << ""
                              << "7"
                              << "" << false << "Choose the table B.";
        // /sys exists on Linux but takes no new files, even from root, so this case gets past the
        // check for an existing folder and fails on writing.
        QTest::newRow("unwritable folder") << da << "7"
                                           << "/sys" << false << "cannot be written";
        QTest::newRow("no such folder") << da << "7"
                                        << "nowhere" << false << "is not an existing folder";
    }

    void eachRefusalShowsTheCoreMessageAndWritesNothing() {
        QFETCH(QString, b);
        QFETCH(QString, steps);
        QFETCH(QString, folder);
        QFETCH(bool, untickAll);
        QFETCH(QString, message);
        QDir out(out_->path());
        // Endpoints made for the cases: a factory table of 20 columns, a text that is no table.
        if (b == "short") {
            CLarkspurDoc factory;
            b = out.filePath("short.kpf");
            SaveParameterFile(factory, b.toStdString(), true);
        } else if (b == "text") {
            b = out.filePath("text.kpf");
            std::ofstream(b.toStdString()) << std::string(300, 'x');
        } else if (b == "missing") {
            b = out.filePath("missing.kpf");
        }
        if (folder.isEmpty()) folder = out.filePath("steps");
        if (folder == "nowhere") folder = out.filePath("nowhere");
        // Made in every case, so the last check looks at a real folder. It is kept apart from the
        // made-up endpoints, which lie in the folder above and would otherwise count as output.
        out.mkdir("steps");

        ModalScript script;
        script.Then([&](QWidget* dialog) {
            Type(dialog, "endpointB", b);
            Type(dialog, "steps", steps);
            Type(dialog, "folder", folder);
            // Has to follow the typing of B, because reading B ticks the parameters that differ.
            if (untickAll) {
                for (auto* box : dialog->findChildren<QCheckBox*>()) {
                    if (box->objectName().startsWith("vary_")) box->setChecked(false);
                }
            }
            Press(dialog, QDialogButtonBox::Ok);
        });
        QString shown;
        script.AnswerMessage(QMessageBox::Ok, &shown);
        bool stillOpen = false;
        // After the message box is answered, finding the endpointB field proves that the open
        // window is the continuum dialog again. Cancel then closes it so that HandleCommand can
        // return.
        script.Then([&](QWidget* dialog) {
            stillOpen = dialog->findChild<QLineEdit*>("endpointB") != nullptr;
            Press(dialog, QDialogButtonBox::Cancel);
        });
        view_->HandleCommand(cmd::kMakeContinuum);
        QVERIFY(script.Done());
        QVERIFY2(shown.contains(message), qPrintable(shown));
        // A message box says it as a sentence (or starts with the path it is about).
        QVERIFY2(!shown.isEmpty() && !shown.front().isLower(), qPrintable(shown));
        QVERIFY(stillOpen);
        QVERIFY(QDir(out.filePath("steps"))
                    .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }

    void existingFilesAreReplacedOnlyWhenTheUserSaysSo() {
        QDir out(out_->path());
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before the dialog looks for existing files.
        std::ofstream(out.filePath("step_03.kpf").toStdString()) << "mine";
        std::ofstream(out.filePath("step_manifest.tsv").toStdString()) << "old";
        // No prefix is typed, so the files get the dialog's default, step_, which is why the two
        // files above bear names that this run will write.
        const auto fill = [&](QWidget* dialog) {
            Type(dialog, "endpointB", QString::fromStdString(kDa));
            Type(dialog, "steps", "4");
            Type(dialog, "folder", out_->path());
            Child<QCheckBox>(dialog, "writeWave")->setChecked(false);
            Press(dialog, QDialogButtonBox::Ok);
        };
        {
            // No: the dialog stays open and nothing is written.
            ModalScript script;
            script.Then(fill);
            QString question;
            script.AnswerMessage(QMessageBox::No, &question);
            // No leaves the dialog open, so a third step has to close it.
            script.Then([](QWidget* dialog) { Press(dialog, QDialogButtonBox::Cancel); });
            view_->HandleCommand(cmd::kMakeContinuum);
            QVERIFY(script.Done());
            QVERIFY2(question.contains("2 files") && question.contains("replaced"),
                     qPrintable(question));
            QCOMPARE(ReadText(out.filePath("step_03.kpf")), std::string("mine"));
            // Still just the two files made above: a refusal must not leave the other steps behind
            // either.
            QCOMPARE(out.entryList(QDir::Files | QDir::Hidden).size(), 2);
        }
        // Yes: every step is written over them, tables only.
        ModalScript script;
        // The script of the first run ended with its block, so this one alone answers the second
        // run.
        script.Then(fill);
        script.AnswerMessage(QMessageBox::Yes);
        QString report;
        script.AnswerMessage(QMessageBox::Ok, &report);
        view_->HandleCommand(cmd::kMakeContinuum);
        QVERIFY(script.Done());
        QVERIFY2(report.contains("4 tables") && !report.contains("WAVE"), qPrintable(report));
        QVERIFY(ReadText(out.filePath("step_03.kpf")) != "mine");
        // The header and 4 steps, with nothing left of the old manifest's text.
        QCOMPARE(TsvRows(out.filePath("step_manifest.tsv")).size(), std::size_t{5});
        // 4 tables and the manifest; the two old files were replaced, not kept beside the new
        // ones.
        QCOMPARE(out.entryList(QDir::Files | QDir::Hidden).size(), 5);
    }

    void middleStepsForcedIntoTheLimitsAreToldOnceInTheStatusBar() {
        // A child's vowels: F2 at 3200 and 3400, both above f2's maximum of 3000, so the middle
        // step (3300 of three) is set to 3000.
        for (int c = 0; c < doc_->table.ColumnCount(); ++c) {
            doc_->table.SetCellValue(c, kF2, 3200);
            da_->table.SetCellValue(c, kF2, 3400);
        }
        const QString high = QDir(out_->path()).filePath("high_b.kpf");
        // The dialog reads B from a path, so the changed B has to be saved first, while A is taken
        // from the view's document in memory.
        SaveParameterFile(*da_, high.toStdString(), true);
        SilentInteraction ui;
        // Collects the document's notices in ui.notices, where they can be counted and read after
        // the run.
        doc_->SetUserInteraction(&ui);
        ModalScript script;
        script.Then([&](QWidget* dialog) {
            Type(dialog, "endpointB", high);
            for (auto* box : dialog->findChildren<QCheckBox*>(QRegularExpression("^vary_"))) {
                box->setChecked(box->objectName() == "vary_f2");
            }
            Type(dialog, "steps", "3");
            Type(dialog, "folder", out_->path());
            Child<QCheckBox>(dialog, "writeWave")->setChecked(false);
            Press(dialog, QDialogButtonBox::Ok);
        });
        script.AnswerMessage(QMessageBox::Ok);
        view_->HandleCommand(cmd::kMakeContinuum);
        QVERIFY(script.Done());
        // doc_ lives on until cleanup but ui is local, so the document must let go of it before
        // the test ends.
        doc_->SetUserInteraction(nullptr);
        const auto middle =
            OpenContinuumEndpoint(QDir(out_->path()).filePath("step_02.kpf").toStdString(), "");
        QCOMPARE(middle->table.GetCellValue(0, kF2), 3000.0);
        // The middle step is over the limit in every column of the table, yet that must give one
        // notice rather than one per cell or column.
        QCOMPARE(ui.notices.size(), std::size_t{1});
        const QString notice = QString::fromStdString(ui.notices[0]);
        // B as read, then the middle step, in one notice.
        QVERIFY2(notice.startsWith("f2: 3400 in the file is above its maximum 3000 (kept as read "
                                   "until a command forces the table into its limits); f2: 3300 "
                                   "is above its maximum 3000 and was set to 3000 - widen the "
                                   "limits under Options > Parameters..."),
                 qPrintable(notice));
    }

  private:
    // Members are destroyed in reverse order, so with view_ declared last the view goes before the
    // documents here as well.
    std::unique_ptr<QTemporaryDir> out_;
    std::unique_ptr<CLarkspurDoc> doc_;
    std::unique_ptr<CLarkspurDoc> da_;
    std::unique_ptr<CLarkspurView> view_;
};

LARKSPUR_GUI_TEST_MAIN(MakeContinuumTest)
#include "make_continuum_test.moc"
