// The progress window: yellow area, the kind's text, the white bar that Step fills with red.

#include "app/progress_dialog.h"

#include <QImage>

#include "gui_test_support.h"

using namespace larkspur;
using namespace larkspur::gui;

namespace {

bool IsColour(const QImage& image, int x, int y, QColor colour) {
    return image.pixelColor(x, y) == colour;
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

    void theKindDecidesTheText() {
        for (const auto kind :
             {ProgressKind::None, ProgressKind::BuildingTable, ProgressKind::Spectrogram,
              ProgressKind::Pitch, ProgressKind::Synthesizing}) {
            CProgressDialog dialog(nullptr, kind);
            dialog.resize(220, 62);
            const QImage image = dialog.grab().toImage();
            // Kind 0 paints only yellow above the white bar; the others draw their text there.
            int dark = 0;
            for (int y = 0; y < dialog.BarRect().top(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (image.pixelColor(x, y) != QColor(255, 255, 0)) ++dark;
                }
            }
            if (kind == ProgressKind::None) {
                QCOMPARE(dark, 0);
            } else {
                QVERIFY2(dark > 20, ProgressText(kind));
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
};

LARKSPUR_GUI_TEST_MAIN(ProgressDialogTest)
#include "progress_dialog_test.moc"
