/*
 * Runs the comparison window: it analyses both signals when needed, paints them, and sends the
 * same picture to a bitmap or a printer. Resizing and changing the display mode just mark the
 * analysis as out of date; EnsureComputed renews it before the next painting, saving or printing.
 * Recompute fixes the number of plot points from the window's width, and the bitmap and the page
 * reuse that number, so they show the spectra already computed at another size. Picture gathers
 * analysis, options and colours for DrawComparison.
 */
#include "gui/views/form_fft_lpc.h"

#include <QColorDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <algorithm>

#include "analysis/analysis_settings.h"
#include "document/larkspur_doc.h"
#include "gui/base/command_ids.h"
#include "gui/views/bitmap_file.h"
#include "gui/views/plot_text.h"
#include "gui/views/print_page.h"

namespace larkspur::gui {

namespace {

constexpr int kLabelWidth = 70;
constexpr int kLabelHeight = 20;

QPushButton* ColourButton(QGroupBox* box, const QString& text, const char* name) {
    auto* button = new QPushButton(text, box);
    button->setObjectName(QString::fromLatin1(name));
    // Keeps the Enter key from pressing a colour button when the form sits in a dialog.
    button->setAutoDefault(false);
    box->layout()->addWidget(button);
    return button;
}

QGroupBox* ColourGroup(QWidget* parent, const QString& title, const char* name) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    // ColourButton adds its button to this layout, so the group has to be made first.
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 0, 4, 2);
    return box;
}

}  // namespace

// The document is held by reference and must outlive the form, whereas its settings are copied.
CFormFFTLPC::CFormFFTLPC(CLarkspurDoc& doc, double start, QWidget* parent)
    : QWidget(parent), doc_(doc), settings_(doc.settings), start_(start) {
    sideBySide_ = settings_.fftSideBySide;
    setAutoFillBackground(true);
    // At 200 x 150 pixels each half is still 80 wide and 65 high, so the plot rectangles stay
    // positive.
    setMinimumSize(kMinimumClientSize);
    BuildControls(doc_.audioLoaded);
}

void CFormFFTLPC::BuildControls(bool recordingLoaded) {
    sideBySideButton_ = new QRadioButton(tr("Display Side by Side"), this);
    sideBySideButton_->setObjectName(QStringLiteral("sideBySide"));
    overlayButton_ = new QRadioButton(tr("Display Overlay"), this);
    overlayButton_->setObjectName(QStringLiteral("overlay"));
    sideBySideButton_->setGeometry(20, 2, 150, 18);
    overlayButton_->setGeometry(20, 20, 150, 18);
    sideBySideButton_->setChecked(settings_.fftSideBySide);
    overlayButton_->setChecked(settings_.fftOverlay);
    // Connected to clicked, which setChecked does not emit, so SetDisplayMode can set the buttons
    // without calling itself again.
    connect(sideBySideButton_, &QRadioButton::clicked, this, [this] { SetDisplayMode(true); });
    connect(overlayButton_, &QRadioButton::clicked, this, [this] { SetDisplayMode(false); });

    synthesizedLabel_ = new QLabel(QString::fromLatin1(kSynthesizedLabel), this);
    synthesizedLabel_->setObjectName(QStringLiteral("synthesizedLabel"));
    naturalLabel_ = new QLabel(QString::fromLatin1(kNaturalLabel), this);
    naturalLabel_->setObjectName(QStringLiteral("naturalLabel"));
    // 70 x 20 pixels, wider where the font in use needs more for the whole word.
    synthesizedLabel_->setGeometry(
        20, 40, std::max(kLabelWidth, synthesizedLabel_->sizeHint().width()), kLabelHeight);
    // Waits far outside the form; the first paint with two signals moves it over the right half.
    naturalLabel_->setGeometry(-10000, 30, std::max(kLabelWidth, naturalLabel_->sizeHint().width()),
                               kLabelHeight);

    synthesizedColours_ = ColourGroup(this, tr("Synthesized Colors"), "synthesizedColours");
    synthesizedColours_->setGeometry(180, 0, 130, 40);
    // PickColour takes the signal's index, 0 for the synthesized one and 1 for the recording, and
    // whether the LPC colour is meant.
    connect(ColourButton(synthesizedColours_, tr("FFT"), "synthesizedFft"), &QPushButton::clicked,
            this, [this] { PickColour(0, false); });
    connect(ColourButton(synthesizedColours_, tr("LPC"), "synthesizedLpc"), &QPushButton::clicked,
            this, [this] { PickColour(0, true); });
    naturalColours_ = ColourGroup(this, tr("Natural Colors"), "naturalColours");
    naturalColours_->setGeometry(320, 0, 130, 40);
    connect(ColourButton(naturalColours_, tr("FFT"), "naturalFft"), &QPushButton::clicked, this,
            [this] { PickColour(1, false); });
    connect(ColourButton(naturalColours_, tr("LPC"), "naturalLpc"), &QPushButton::clicked, this,
            [this] { PickColour(1, true); });

    // The display modes and the recording's label and colours mean something only with a
    // recording.
    sideBySideButton_->setVisible(recordingLoaded);
    overlayButton_->setVisible(recordingLoaded);
    naturalLabel_->setVisible(recordingLoaded);
    naturalColours_->setVisible(recordingLoaded);
}

int CFormFFTLPC::ControlsWidth() const {
    constexpr int kMargin = 5;
    int right = 0;
    // Asks isHidden rather than isVisible, because children of a form not yet shown count as
    // invisible. QRect's right() is the last pixel inside, hence the 1 added. With a recording the
    // natural colours end at 320 + 130 = 450 and the result is 455; without one it is 315.
    for (const QWidget* control : {static_cast<const QWidget*>(sideBySideButton_),
                                   static_cast<const QWidget*>(overlayButton_),
                                   static_cast<const QWidget*>(synthesizedColours_),
                                   static_cast<const QWidget*>(naturalColours_)})
        if (!control->isHidden()) right = std::max(right, control->geometry().right() + 1);
    return right + kMargin;
}

void CFormFFTLPC::SetDisplayMode(bool sideBySide) {
    sideBySide_ = sideBySide;
    // The choice goes to the document as well as to the form's copy, so that a form opened later
    // on this document starts in the same mode. The two flags must stay opposites.
    doc_.settings.fftSideBySide = sideBySide;
    doc_.settings.fftOverlay = !sideBySide;
    settings_.fftSideBySide = doc_.settings.fftSideBySide;
    settings_.fftOverlay = doc_.settings.fftOverlay;
    sideBySideButton_->setChecked(sideBySide);
    overlayButton_->setChecked(!sideBySide);
    needsRecompute_ = true;
    update();
}

void CFormFFTLPC::PickColour(int signal, bool lpc) {
    QColor& colour = lpc ? colours_[signal].lpc : colours_[signal].fft;
    const QColor chosen = QColorDialog::getColor(colour, this);
    // An invalid colour means that the dialog was cancelled, and the old colour stays.
    if (!chosen.isValid()) return;
    colour = chosen;
    // A repaint is enough, since Picture reads the colours afresh and the analysis does not depend
    // on them. They last as long as the form and are not written to the settings.
    update();
}

void CFormFFTLPC::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The number of plot points follows the width. Marking alone lets several resizes before one
    // paint cost a single analysis.
    needsRecompute_ = true;
}

void CFormFFTLPC::Recompute() {
    // The layout comes first because the analysis needs its point count: a form 500 pixels wide
    // asks for 480 points.
    layout_ = ScreenComparisonLayout({0, 0, width(), height()});
    analysis_ = AnalyseComparison(doc_, ComparisonOptionsFrom(settings_), start_, layout_.points);
    needsRecompute_ = false;
}

void CFormFFTLPC::EnsureComputed() {
    if (needsRecompute_) Recompute();
}

ComparisonPicture CFormFFTLPC::Picture() const {
    ComparisonPicture picture;
    // Points into the form, so the picture must be used while the form lives, and a later
    // Recompute changes what it shows.
    picture.analysis = &analysis_;
    picture.options = SpectrumPlotOptionsFrom(settings_);
    picture.colours = colours_;
    picture.sideBySide = sideBySide_;
    return picture;
}

void CFormFFTLPC::PlaceLabels(const LabelPlaces& places) {
    const QPoint synthesized(places.synthesizedX, places.synthesizedY);
    const QPoint natural(places.naturalX, places.naturalY);
    // This runs inside paintEvent, and moving a child asks for another repaint of the form.
    // Leaving a label that is already in place alone lets the painting settle.
    if (synthesizedLabel_->pos() != synthesized) synthesizedLabel_->move(synthesized);
    if (naturalLabel_->pos() != natural) naturalLabel_->move(natural);
}

void CFormFFTLPC::paintEvent(QPaintEvent*) {
    EnsureComputed();
    QPainter painter(this);
    // Without a spectrum the plot area stays empty and the labels remain where they were.
    if (!ComparisonDrawable(analysis_)) return;
    const LabelPlaces places = DrawComparison(painter, layout_, Picture(), 1, false);
    PlaceLabels(places);
}

std::unique_ptr<CFormFFTLPC> CFormFFTLPC::Offscreen(CLarkspurDoc& doc, double start,
                                                    const QSize& client) {
    auto form = std::make_unique<CFormFFTLPC>(doc, start);
    form->setAttribute(Qt::WA_DontShowOnScreen);
    form->resize(client);
    // The labels go where a paint puts them, before anything draws the controls.
    QImage scratch(client, QImage::Format_RGB32);
    // The image itself is thrown away. Rendering runs paintEvent, which computes the analysis and
    // moves the labels.
    form->render(&scratch);
    return form;
}

QSize CFormFFTLPC::BitmapSize() const {
    return PrintSizeInPixels(settings_.fftPrintWidth, settings_.fftPrintHeight,
                             settings_.fftSizeInInches, ScreenPixelsPerMm(*this));
}

QImage CFormFFTLPC::BitmapPicture(const QSize& size) {
    EnsureComputed();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Set before "999" is measured, because the left and bottom margins come from that size; it
    // matches the font the labels are drawn in at scale 1.
    painter.setFont(PlotFont(12, kLabelFontWeight));
    const QSize digits = GetTextSize(painter, QStringLiteral("999"));
    const ComparisonLayout layout = BitmapComparisonLayout(
        size.width(), size.height(), digits.width(), digits.height(), layout_.points);
    DrawComparison(painter, layout, Picture(), 1, true);
    return image;
}

void CFormFFTLPC::PaintPrintPage(QPainter& painter, const PlotBox& page, int scale) {
    EnsureComputed();
    // The point count is the window's, not the page's, as the analysis holds values for that many
    // points.
    DrawComparison(painter, PrintComparisonLayout(page, scale, layout_.points), Picture(), scale,
                   true);
}

QString CFormFFTLPC::DefaultBitmapName() const {
    return QStringLiteral("Bmp of ") + QString::fromStdString(doc_.title) +
           QStringLiteral("_FFTLPC");
}

bool CFormFFTLPC::SaveBitmapTo(const QString& path) {
    EnsureComputed();
    // Without a spectrum there is no picture, and no file is written.
    if (!ComparisonDrawable(analysis_)) return false;
    // The picture is passed as a function, so drawing it is left to SavePictureAsBitmap.
    return SavePictureAsBitmap([this] { return BitmapPicture(BitmapSize()); }, path, doc_.ui());
}

void CFormFFTLPC::SaveAsBmp() {
    const QString path =
        AskBmpFileName(this, DefaultBitmapName(), folders_ ? folders_->DialogFolder() : QString());
    if (folders_ != nullptr) folders_->RememberFolder(path);
    // An empty path means that no file was chosen; the beep is the sole response.
    if (path.isEmpty()) {
        doc_.ui().Beep();
        return;
    }
    SaveBitmapTo(path);
}

bool CFormFFTLPC::PrintTo(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // Has to follow begin, which resets the painter's font along with its other state.
    painter.setFont(PrinterTextFont(printer));
    const PrintPage page =
        PreparePrintPage(painter, QString::fromStdString(doc_.title), settings_.fftPrintWidth,
                         settings_.fftPrintHeight, settings_.fftSizeInInches, false);
    // The page's scale multiplies fonts, pens and margins, which would be tiny at a printer's
    // resolution.
    PaintPrintPage(painter, page.rect, page.scale);
    painter.end();
    return true;
}

// No value means that the command is not this form's, which differs from false, a known but
// disabled command. The three commands stay enabled without a spectrum; SaveBitmapTo tests for
// that itself.
std::optional<bool> CFormFFTLPC::IsCommandEnabled(int id) const {
    switch (id) {
        case cmd::kSaveAsBmp:
        case cmd::kFilePrint:
        case cmd::kFilePrintPreview:
            return true;
        default:
            return std::nullopt;
    }
}

bool CFormFFTLPC::HandleCommand(int id) {
    // Printing and preview share this function, so both show the page that PrintTo draws.
    const auto print = [this](QPrinter& printer) { return PrintTo(printer); };
    switch (id) {
        case cmd::kSaveAsBmp:
            SaveAsBmp();
            // True says that the command belonged here, even if the user cancelled the dialog or
            // the saving failed.
            return true;
        case cmd::kFilePrint:
            PrintOnePage(this, doc_.ui(), print);
            return true;
        case cmd::kFilePrintPreview:
            PreviewOnePage(this, doc_.ui(), print);
            return true;
        default:
            return false;
    }
}

}  // namespace larkspur::gui
