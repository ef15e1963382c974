// The FFT/LPC window in the running program: opened by "FFT/LPC" for the selected column (and
// only then), synthesizing first when the table changed, its caption and placement, the
// controls with and without a recording, the display modes and the colour buttons.

#include <QColorDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>

#include "app/document_frame.h"
#include "app/document_session.h"
#include "app/larkspur_app.h"
#include "app/main_frame.h"
#include "base/command_ids.h"
#include "editor/larkspur_view.h"
#include "editor/my_cug.h"
#include "gui_test_support.h"
#include "views/form_fft_lpc.h"

using namespace larkspur;
using namespace larkspur::gui;
using larkspur::gui::test::ModalScript;

namespace {

template <typename T>
T* Named(QWidget* form, const char* name) {
    return form->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

class FftLpcWindowTest : public QObject {
    Q_OBJECT
    std::unique_ptr<CLarkspurApp> app_;
    QTemporaryDir folder_;

    CMainFrame& Main() { return *app_->MainFrame(); }
    CLarkspurView* TableView() {
        for (CDocumentFrame* frame : Main().DocumentFrames())
            if (auto* view = qobject_cast<CLarkspurView*>(frame->View())) return view;
        return nullptr;
    }
    void ClickColumnHeading(int column) {
        for (CDocumentFrame* frame : Main().DocumentFrames())
            if (frame->Kind() == FrameKind::Table) Main().MdiArea()->setActiveSubWindow(frame);
        QHeaderView* top = TableView()->grid().horizontalHeader();
        QTest::mouseClick(top->viewport(), Qt::LeftButton, {},
                          QPoint(top->sectionViewportPosition(column) + 20, top->height() / 2));
    }
    CDocumentFrame* FftFrame() {
        for (CDocumentFrame* frame : Main().DocumentFrames())
            if (frame->Kind() == FrameKind::FftLpc) return frame;
        return nullptr;
    }
    CFormFFTLPC* OpenForColumn(int column) {
        ClickColumnHeading(column);
        if (!Main().IsEnabled(cmd::kFftLpc)) return nullptr;
        Main().Dispatch(cmd::kFftLpc);
        CDocumentFrame* frame = FftFrame();
        if (frame == nullptr) return nullptr;
        auto* form = qobject_cast<CFormFFTLPC*>(frame->View());
        if (form != nullptr) form->grab();  // the first paint computes and places the labels
        return form;
    }

  private slots:
    void init() {
        QSettings().clear();
        app_ = std::make_unique<CLarkspurApp>();
        QVERIFY(app_->InitInstance({QStringLiteral(LARKSPUR_EXAMPLES "/vowel_a.kpf")}));
        Main().resize(1400, 900);
        Main().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Main()));
        app_->Placements().fftFrame = {};
    }
    void cleanup() {
        if (!app_) return;
        for (CDocumentSession* doc : app_->Documents()) doc->Doc().modified = false;
        app_.reset();
    }

    void opensOnlyWithASelectedColumnAfterSynthesizing() {
        QVERIFY(TableView() != nullptr);
        QVERIFY(!Main().IsEnabled(cmd::kFftLpc));
        CLarkspurDoc& doc = app_->Documents().front()->Doc();
        QCOMPARE(doc.currentChannel.tableChanged, true);
        CFormFFTLPC* form = OpenForColumn(5);
        QVERIFY(form != nullptr);
        QCOMPARE(doc.currentChannel.tableChanged, false);
        QVERIFY(doc.currentChannel.sampleCount > 0);
        QCOMPARE(form->StartSample(),
                 doc.currentChannel.sampleCount / doc.currentChannel.columnCount * 5);
        CDocumentFrame* frame = FftFrame();
        QCOMPARE(frame->windowTitle(), QString("vowel_a.kpf::FFT/LPC"));
        QCOMPARE(frame->geometry(), QRect(50, 50, 400, 300));
        QVERIFY(form->Analysis().spectra[0].fft.ready);
        QVERIFY(form->Analysis().spectra[0].lpc.ready);
        QCOMPARE(form->Analysis().signalsShown, 1);
        QCOMPARE(form->Layout().points, form->width() - 20);
        // A second window for another column; the first stays as it was.
        const double firstStart = form->StartSample();
        ClickColumnHeading(10);
        Main().Dispatch(cmd::kFftLpc);
        int windows = 0;
        for (CDocumentFrame* f : Main().DocumentFrames()) windows += f->Kind() == FrameKind::FftLpc;
        QCOMPARE(windows, 2);
        QCOMPARE(form->StartSample(), firstStart);
    }

    void withoutARecordingTheModeButtonsAndNaturalAreHidden() {
        CFormFFTLPC* form = OpenForColumn(3);
        QVERIFY(form != nullptr);
        QVERIFY(!Named<QRadioButton>(form, "sideBySide")->isVisible());
        QVERIFY(!Named<QRadioButton>(form, "overlay")->isVisible());
        QVERIFY(!Named<QGroupBox>(form, "naturalColours")->isVisible());
        QVERIFY(Named<QGroupBox>(form, "synthesizedColours")->isVisible());
        QCOMPARE(Named<QGroupBox>(form, "synthesizedColours")->title(),
                 QString("Synthsized Colors"));
        QVERIFY(Named<QPushButton>(form, "synthesizedFft")->isVisible());
        QVERIFY(Named<QPushButton>(form, "synthesizedLpc")->isVisible());
        auto* synthesized = Named<QLabel>(form, "synthesizedLabel");
        QCOMPARE(synthesized->text(), QString("Synthesized"));
        QCOMPARE(synthesized->pos(), QPoint(20, 40));
        QCOMPARE(synthesized->height(), 20);
        QVERIFY(synthesized->width() >= 70);
        QVERIFY(synthesized->width() >= synthesized->sizeHint().width());
        auto* natural = Named<QLabel>(form, "naturalLabel");
        QCOMPARE(natural->text(), QString("Natural"));
        QCOMPARE(natural->pos(), QPoint(-10000, 30));
        QVERIFY(!form->rect().intersects(natural->geometry()));
    }

    void withARecordingBothSignalsAreShownSideBySideOrOverlaid() {
        const QString wav = test::WriteToneWave(folder_.filePath("tone.wav"), 11025, 400, 300);
        CDocumentSession* session = app_->OpenDocumentFile(wav);
        QVERIFY(session != nullptr);
        QCOMPARE(session->Doc().audioLoaded, 1);
        CDocumentFrame* table = nullptr;
        for (CDocumentFrame* f : Main().DocumentFrames())
            if (&f->Session() == session && f->Kind() == FrameKind::Table) table = f;
        QVERIFY(table != nullptr);
        Main().MdiArea()->setActiveSubWindow(table);
        auto* view = qobject_cast<CLarkspurView*>(table->View());
        QHeaderView* top = view->grid().horizontalHeader();
        QTest::mouseClick(top->viewport(), Qt::LeftButton, {},
                          QPoint(top->sectionViewportPosition(2) + 20, top->height() / 2));
        QVERIFY(Main().IsEnabled(cmd::kFftLpc));
        Main().Dispatch(cmd::kFftLpc);
        CFormFFTLPC* form = nullptr;
        for (CDocumentFrame* f : Main().DocumentFrames())
            if (f->Kind() == FrameKind::FftLpc) form = qobject_cast<CFormFFTLPC*>(f->View());
        QVERIFY(form != nullptr);
        form->grab();
        QCOMPARE(form->Analysis().signalsShown, 2);
        QVERIFY(form->Analysis().spectra[1].fft.ready);
        auto* sideBySide = Named<QRadioButton>(form, "sideBySide");
        auto* overlay = Named<QRadioButton>(form, "overlay");
        QVERIFY(sideBySide->isVisible() && overlay->isVisible());
        QCOMPARE(sideBySide->text(), QString("Display Side by Side"));
        QCOMPARE(overlay->text(), QString("Display Overlay"));
        QVERIFY(sideBySide->isChecked() && !overlay->isChecked());
        QVERIFY(Named<QGroupBox>(form, "naturalColours")->isVisible());
        QCOMPARE(Named<QGroupBox>(form, "naturalColours")->title(), QString("Natural Colors"));
        const ComparisonLayout& layout = form->Layout();
        QCOMPARE(Named<QLabel>(form, "synthesizedLabel")->pos(),
                 QPoint(layout.leftHalf.left, layout.leftHalf.top - 20));
        QCOMPARE(Named<QLabel>(form, "naturalLabel")->pos(),
                 QPoint(layout.rightHalf.left, layout.rightHalf.top - 20));

        QTest::mouseClick(overlay, Qt::LeftButton);
        QVERIFY(overlay->isChecked() && !sideBySide->isChecked());
        QVERIFY(!form->SideBySide());
        QCOMPARE(session->Doc().settings.fftSideBySide, 0);
        QCOMPARE(session->Doc().settings.fftOverlay, 1);
        form->grab();
        // Overlaid, the labels stay above the two half positions.
        QCOMPARE(Named<QLabel>(form, "naturalLabel")->pos(),
                 QPoint(layout.rightHalf.left, layout.rightHalf.top - 20));
        QTest::mouseClick(sideBySide, Qt::LeftButton);
        QCOMPARE(session->Doc().settings.fftSideBySide, 1);
        QCOMPARE(session->Doc().settings.fftOverlay, 0);
    }

    void colourButtonsChangeTheirCurveOnOkOnly() {
        CFormFFTLPC* form = OpenForColumn(4);
        QVERIFY(form != nullptr);
        QCOMPARE(form->Colours(0).fft, QColor(Qt::black));
        QCOMPARE(form->Colours(0).lpc, QColor(0, 0, 255));
        ModalScript script;
        script.Then([](QWidget* w) {
            auto* picker = qobject_cast<QColorDialog*>(w);
            QVERIFY(picker != nullptr);
            picker->setCurrentColor(QColor(0, 160, 0));
            picker->accept();
        });
        Named<QPushButton>(form, "synthesizedLpc")->click();
        QVERIFY(script.Done());
        QCOMPARE(form->Colours(0).lpc, QColor(0, 160, 0));
        ModalScript cancel;
        cancel.Then([](QWidget* w) {
            auto* picker = qobject_cast<QColorDialog*>(w);
            QVERIFY(picker != nullptr);
            picker->setCurrentColor(QColor(200, 0, 0));
            picker->reject();
        });
        Named<QPushButton>(form, "synthesizedFft")->click();
        QVERIFY(cancel.Done());
        QCOMPARE(form->Colours(0).fft, QColor(Qt::black));
    }

    void theWindowKeepsItsSettingsAndRecomputesOnResize() {
        CFormFFTLPC* form = OpenForColumn(6);
        QVERIFY(form != nullptr);
        CLarkspurDoc& doc = app_->Documents().front()->Doc();
        doc.settings.fftFrequencyRange = 2000;  // an option changed while the window is open
        const int points = form->Layout().points;
        FftFrame()->resize(FftFrame()->width() + 37, FftFrame()->height());
        form->grab();
        QCOMPARE(form->Layout().points, points + 37);
        QCOMPARE(form->SettingsCopy().fftFrequencyRange, 5000);
        QCOMPARE(int(form->Analysis().spectra[0].fft.values.size()), points + 37);
    }

    void movingTheWindowIsRemembered() {
        OpenForColumn(2);
        CDocumentFrame* frame = FftFrame();
        QVERIFY(frame != nullptr);
        frame->setGeometry(80, 90, 500, 350);
        const FramePlacement& p = app_->Placements().fftFrame;
        QCOMPARE(QRect(p.x, p.y, p.width, p.height), QRect(80, 90, 500, 350));
        frame->CloseWithoutPrompt();
        QTRY_VERIFY(FftFrame() == nullptr);
        OpenForColumn(2);
        QCOMPARE(FftFrame()->geometry(), QRect(80, 90, 500, 350));
    }
};

LARKSPUR_GUI_TEST_MAIN(FftLpcWindowTest)
#include "fft_lpc_window_test.moc"
