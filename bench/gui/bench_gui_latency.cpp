// How long the user waits in the desktop program on a table of 12,000 columns (a two-minute
// recording at 10 ms), each step measured with its repaint: a typed edit with automatic
// interpolation, Interpolate All, Undo, Redo, Play Current until the sound has been handed to
// the output, the File options' length change to 600,000 ms, and Exit. Runs offscreen against a
// private sound server.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <stdexcept>

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "editing/cell_ops.h"
#include "editing/table_build.h"
#include "editing/table_length.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/main_frame.h"
#include "gui/audio/sound_out.h"
#include "gui/base/command_ids.h"
#include "gui/editor/larkspur_view.h"
#include "gui/editor/my_cug.h"
#include "gui/editor/option_file.h"
#include "sound_server.h"

namespace larkspur::gui {
namespace {

constexpr int kColumns = 12000;
constexpr double kLongMs = 600000;

QTemporaryDir& Home() {
    static QTemporaryDir home;
    return home;
}

// A 12,000-column table whose tracks move from column to column, with anchors on f1.
QString LongTablePath() {
    static const QString path = [] {
        CLarkspurDoc doc;
        if (!InitialDisplay(doc) ||
            !ChangeTableLength(doc, TableLengthMode::SetLength, kColumns * 10.0))
            throw std::logic_error("the long table could not be built");
        for (int c = 0; c < kColumns; ++c) {
            doc.table.SetCellValue(c, kF0, 1000 + (c * 7) % 400);
            doc.table.SetCellValue(c, kAv, 40 + (c * 3) % 20);
            doc.table.SetCellValue(c, kF1, 300 + (c * 11) % 500);
            doc.table.SetCellValue(c, kF2, 900 + (c * 13) % 1200);
            if (c % 50 == 0) SetAnchor(doc, c, kF1, true);
        }
        const QString file = Home().filePath("long.kpf");
        SaveParameterFile(doc, file.toStdString(), true);
        return file;
    }();
    return path;
}

// The program as it runs with the long table open in its maximized main window.
struct Program {
    std::unique_ptr<CLarkspurApp> app = std::make_unique<CLarkspurApp>();
    CDocumentSession* session = nullptr;
    CLarkspurView* view = nullptr;

    Program() {
        if (!app->InitInstance({LongTablePath()})) return;
        session = app->Documents().front();
        view = qobject_cast<CLarkspurView*>(session->Frames().front()->View());
        Settle();
    }
    ~Program() {
        if (session != nullptr) session->Doc().modified = false;
    }
    bool Ready() const { return view != nullptr && session->Doc().table.ColumnCount() == kColumns; }
    CLarkspurDoc& Doc() { return session->Doc(); }
    // What the user sees: pending events handled and the grid painted.
    void Settle() {
        QCoreApplication::processEvents();
        view->grid().viewport()->repaint();
        QCoreApplication::sendPostedEvents();
    }
    void Command(int id) { app->MainFrame()->Dispatch(id); }
};

// The one program the benchmarks share; it goes before the application object.
std::unique_ptr<Program>& RunningSlot() {
    static std::unique_ptr<Program> program;
    return program;
}

Program& Running() {
    if (!RunningSlot()) RunningSlot() = std::make_unique<Program>();
    return *RunningSlot();
}

bool Skip(benchmark::State& state, const Program& program) {
    if (program.Ready()) return false;
    state.SkipWithError("the long table could not be opened");
    return true;
}

void BM_TypedEditWithAutoInterpolation(benchmark::State& state) {
    Program& program = Running();
    if (Skip(state, program)) return;
    program.Doc().currentChannel.autoInterpolate = true;
    program.Doc().currentChannel.autoAnchor = true;
    QAbstractItemModel* model = program.view->grid().model();
    int n = 0;
    for (auto _ : state) {
        // A visible cell, as typed and committed with Return.
        model->setData(model->index(kF1, 3 + n % 5), QString::number(400 + (n % 7) * 50));
        program.Settle();
        ++n;
    }
    program.Doc().currentChannel.autoInterpolate = false;
    program.Doc().currentChannel.autoAnchor = false;
}
BENCHMARK(BM_TypedEditWithAutoInterpolation)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_InterpolateAll(benchmark::State& state) {
    Program& program = Running();
    if (Skip(state, program)) return;
    for (auto _ : state) {
        program.Command(cmd::kInterpolateAll);
        program.Settle();
    }
}
BENCHMARK(BM_InterpolateAll)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Undo(benchmark::State& state) {
    Program& program = Running();
    if (Skip(state, program)) return;
    program.Command(cmd::kInterpolateAll);
    program.Settle();
    for (auto _ : state) {
        program.Command(cmd::kEditUndo);
        program.Settle();
        state.PauseTiming();
        program.Command(cmd::kEditRedo);
        program.Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_Redo(benchmark::State& state) {
    Program& program = Running();
    if (Skip(state, program)) return;
    program.Command(cmd::kInterpolateAll);
    program.Settle();
    for (auto _ : state) {
        state.PauseTiming();
        program.Command(cmd::kEditUndo);
        program.Settle();
        state.ResumeTiming();
        program.Command(cmd::kEditRedo);
        program.Settle();
    }
}
BENCHMARK(BM_Redo)->Unit(benchmark::kMillisecond)->Iterations(20);

// From the command to the first buffer handed to the output: the synthesis of the changed table,
// stopping the sound before, copying the signal and starting the output.
void BM_PlayCurrentSoundStart(benchmark::State& state) {
    Program& program = Running();
    if (Skip(state, program)) return;
    for (auto _ : state) {
        state.PauseTiming();
        program.Doc().currentChannel.tableChanged = true;
        state.ResumeTiming();
        program.Command(cmd::kPlayCurrent);
        state.PauseTiming();
        const CSoundOut* player = program.session->Player();
        if (player == nullptr || !player->IsPlaying()) {
            state.SkipWithError("nothing is playing");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["samples"] = program.Doc().currentChannel.sampleCount;
}
BENCHMARK(BM_PlayCurrentSoundStart)->Unit(benchmark::kMillisecond)->Iterations(10);

// Answers the File Option dialog with a new length when it comes up.
void AnswerFileOptions(double lengthMs) {
    auto* timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [timer, lengthMs] {
        auto* dialog = qobject_cast<COptionFile*>(QApplication::activeModalWidget());
        if (dialog == nullptr) return;
        dialog->LengthField()->setText(QString::number(static_cast<qint64>(lengthMs)));
        dialog->accept();
        timer->stop();
        timer->deleteLater();
    });
    timer->start();
}

void BM_LengthChangeTo600000Ms(benchmark::State& state) {
    Program& program = Running();
    if (Skip(state, program)) return;
    for (auto _ : state) {
        AnswerFileOptions(kLongMs);
        program.Command(cmd::kOptionsFile);
        program.Settle();
        state.PauseTiming();
        const int columns = program.Doc().table.ColumnCount();
        AnswerFileOptions(kColumns * 10.0);
        program.Command(cmd::kOptionsFile);
        program.Settle();
        if (columns != static_cast<int>(kLongMs / 10)) {
            state.SkipWithError("the table did not grow to 600,000 ms");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LengthChangeTo600000Ms)->Unit(benchmark::kMillisecond)->Iterations(5);

// Exit with the long table open and played once: the main window closes and the program
// object goes, writing the configuration file.
void BM_Exit(benchmark::State& state) {
    RunningSlot().reset();
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>();
        if (Skip(state, *program)) break;
        program->Command(cmd::kPlayCurrent);
        program->Doc().modified = false;
        program->session = nullptr;
        state.ResumeTiming();
        program->Command(cmd::kAppExit);
        program.reset();
    }
}
BENCHMARK(BM_Exit)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace larkspur::gui

int main(int argc, char** argv) {
    // A private home, runtime folder and sound server, as a user's session would have.
    const QString root = larkspur::gui::Home().path();
    QDir().mkpath(root + "/runtime");
    QFile::setPermissions(root + "/runtime",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (root + "/data").toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + "/runtime").toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    larkspur::gui::test::SoundServer sound;
    QApplication application(argc, argv);
    QApplication::setOrganizationName("Quillbank");
    QApplication::setApplicationName("Larkspur");
    benchmark::Initialize(&argc, argv);
    if (!sound.Ready()) std::fprintf(stderr, "no sound server: Play Current is not measured\n");
    benchmark::RunSpecifiedBenchmarks();
    larkspur::gui::RunningSlot().reset();
    benchmark::Shutdown();
    return 0;
}
