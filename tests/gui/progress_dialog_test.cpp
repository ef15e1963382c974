// The progress window: yellow area, the kind's text, the white bar that Step fills with red.

#include "gui/app/progress_dialog.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <QWindow>
#include <utility>
#include <vector>

#include "gui_test_support.h"

using namespace larkspur;
using namespace larkspur::gui;

namespace {

bool IsColour(const QImage& image, int x, int y, QColor colour) {
    return image.pixelColor(x, y) == colour;
}

// The part of the window above the bar, where the text goes.
QImage TextArea(const CProgressDialog& dialog, const QImage& image) {
    return image.copy(0, 0, dialog.width(), dialog.BarRect().top())
        .convertToFormat(QImage::Format_RGB32);
}

// The window's yellow ground with the text drawn as the user must see it.
QImage ExpectedText(const CProgressDialog& dialog, const QString& text) {
    QImage image(dialog.size(), QImage::Format_RGB32);
    image.fill(QColor(255, 255, 0));
    QPainter painter(&image);
    painter.setFont(dialog.font());
    painter.setPen(Qt::black);
    painter.drawText(QPoint(5, 5 + QFontMetrics(dialog.font()).ascent()), text);
    return image;
}

int DifferingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) differing += a.pixel(x, y) != b.pixel(x, y);
    }
    return differing;
}

}  // namespace

class ProgressDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void stepFillsTheBarInProportion() {
        CProgressDialog dialog(nullptr, ProgressKind::None);
        dialog.resize(220, 62);  // a bar of 220 - 20 = 200 pixels
        dialog.Begin(ProgressKind::Synthesizing);
        QCOMPARE(dialog.BarRect().width(), 200);
        QCOMPARE(dialog.BarRect().left(), 10);
        QCOMPARE(dialog.BarRect().top(), 62 - 25);
        QCOMPARE(dialog.BarRect().height(), 15);
        dialog.Step(200, 50);
        QCOMPARE(dialog.FilledWidth(), 50);
        const QImage image = dialog.grab().toImage();
        const int y = dialog.BarRect().center().y();
        for (int x = 10; x < 60; ++x)
            QVERIFY2(IsColour(image, x, y, Qt::red), qPrintable(QString::number(x)));
        for (int x = 60; x < 210; ++x)
            QVERIFY2(IsColour(image, x, y, Qt::white), qPrintable(QString::number(x)));
        QVERIFY(IsColour(image, 5, y, QColor(255, 255, 0)));
        QVERIFY(IsColour(image, 215, y, QColor(255, 255, 0)));
        // Widths are cut toward zero: 1 of 3 on 200 pixels is 66.
        dialog.Step(3, 1);
        QCOMPARE(dialog.FilledWidth(), 66);
        dialog.End();
        QVERIFY(dialog.isHidden());
    }

    // The text each kind must show, as the user reads it; kind 0 shows none. Each window is
    // compared with a picture of the expected text painted independently: yellow ground, the
    // text in black from (5, 5) in the window's font.
    void theKindDecidesTheText() {
        const std::vector<std::pair<ProgressKind, QString>> expected = {
            {ProgressKind::None, QString()},
            {ProgressKind::BuildingTable, " Building the SpreadSheet table... "},
            {ProgressKind::Spectrogram, " Processing Spectrogram... "},
            {ProgressKind::Pitch, " Processing Pitch... "},
            {ProgressKind::Synthesizing, " Synthesizing... "},
        };
        for (const auto& [kind, text] : expected) {
            CProgressDialog dialog;
            dialog.Begin(kind);
            const QImage shown = TextArea(dialog, dialog.grab().toImage());
            QCOMPARE(DifferingPixels(shown, TextArea(dialog, ExpectedText(dialog, text))), 0);
            // The comparison tells the texts apart: any other kind's text differs.
            for (const auto& [otherKind, otherText] : expected) {
                if (otherKind == kind) continue;
                QVERIFY2(
                    DifferingPixels(shown, TextArea(dialog, ExpectedText(dialog, otherText))) > 20,
                    qPrintable(text + " vs " + otherText));
            }
        }
    }

    void theSinkShowsAndHidesTheWindow() {
        CProgressDialog dialog;
        ProgressSink& sink = dialog;
        {
            ProgressScope scope(sink, ProgressKind::BuildingTable);
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.Kind(), ProgressKind::BuildingTable);
            scope.Step(10, 10);
            QCOMPARE(dialog.FilledWidth(), dialog.BarRect().width());
        }
        QVERIFY(!dialog.isVisible());
    }

    void theWindowIsWideEnoughForEachText() {
        for (const auto kind : {ProgressKind::BuildingTable, ProgressKind::Spectrogram,
                                ProgressKind::Pitch, ProgressKind::Synthesizing}) {
            CProgressDialog dialog;
            dialog.Begin(kind);
            const QFontMetrics metrics(dialog.font());
            const QString text = QString::fromLatin1(ProgressText(kind));
            QVERIFY(!text.isEmpty());
            QVERIFY2(dialog.width() >= 5 + metrics.horizontalAdvance(text) + 5,
                     qPrintable(text + " in " + QString::number(dialog.width())));
            QVERIFY(dialog.BarRect().top() >= 5 + metrics.height());
            // The bar keeps its place relative to the grown window.
            QCOMPARE(dialog.BarRect().left(), 10);
            QCOMPARE(dialog.BarRect().right(), dialog.width() - 11);
            QCOMPARE(dialog.BarRect().bottom(), dialog.height() - 11);
            dialog.Step(4, 2);
            const QImage image = dialog.grab().toImage();
            const int y = dialog.BarRect().center().y();
            const int half = dialog.BarRect().width() / 2;
            QVERIFY(IsColour(image, 10, y, Qt::red));
            QVERIFY(IsColour(image, 10 + half - 1, y, Qt::red));
            QVERIFY(IsColour(image, 10 + half, y, Qt::white));
            QVERIFY(IsColour(image, dialog.width() - 11, y, Qt::white));
            QVERIFY(IsColour(image, dialog.width() - 10, y, QColor(255, 255, 0)));
            dialog.End();
        }
    }

    // The work runs on the interface thread: Begin and Step must let the window system's
    // pending events through (a timer stands for them here) so the window is mapped and
    // painted, while the work blocks everything else.
    void beginAndStepLetPendingEventsThrough() {
        CProgressDialog dialog;
        bool handled = false;
        QTimer::singleShot(0, &dialog, [&handled] { handled = true; });
        dialog.Begin(ProgressKind::Synthesizing);
        QVERIFY(handled);
        QVERIFY(dialog.windowHandle() != nullptr);
        QVERIFY(dialog.windowHandle()->isExposed());

        handled = false;
        QTimer::singleShot(0, &dialog, [&handled] { handled = true; });
        QThread::msleep(40);
        dialog.Step(10, 5);
        QVERIFY(handled);
        dialog.End();
    }
};

LARKSPUR_GUI_TEST_MAIN(ProgressDialogTest)
#include "progress_dialog_test.moc"
