/*
 * Builds the column of track and colour buttons beside the drawing pane and keeps the two in step.
 * SetUpMode creates the pane; from then on a click on a track button or a choice in the
 * voice-quality list goes through SelectTrack, which sets the flags, the buttons and the pane's
 * track together. Colours go through SetTrackColour into the document's settings and the
 * configuration file. Until SetUpMode has run the mode is 0 and the pane null, so the handlers
 * test for that first. Undo, redo and play commands are passed on to the table view or the
 * session.
 */
#include "gui/graphical/graphical_input.h"

#include <QColorDialog>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>

#include "document/configuration_file.h"
#include "document/larkspur_doc.h"
#include "gui/app/document_frame.h"
#include "gui/app/document_session.h"
#include "gui/base/command_ids.h"
#include "gui/editor/larkspur_view.h"
#include "gui/graphical/freq_input_wnd.h"

namespace larkspur::gui {

namespace {

struct TrackButtonInfo {
    const char* text;
    int id;
};

// In the order of the selection flags; the voice-quality tracks follow with a button of their
// own.
constexpr int kOwnButtonCount = static_cast<int>(EntryTrack::Ss);
// The position in this table is also the EntryTrack value, because MakeControls casts the index to
// a track. A row moved here would make its button select another track.
constexpr std::array<TrackButtonInfo, kOwnButtonCount> kTrackButtons = {{
    {"FO", 1001},
    {"F1", 1011},
    {"F2", 1010},
    {"F3", 1009},
    {"F4", 1008},
    {"F5", 1007},
    {"AV", 1002},
    {"APV", 1070},
    {"A1F", 1026},
    {"A2F", 1025},
    {"A3F", 1024},
    {"A4F", 1023},
    {"A5F", 1022},
}};

// Position k is the colour index given to ChooseColour and used in graphColours: 0 for F0, 1 to 5
// for the formants.
constexpr std::array<const char*, 6> kColourButtons = {"F0-color", "F1-color", "F2-color",
                                                       "F3-color", "F4-color", "F5-color"};

const QSize kRadioSize(60, 18);
// The voice-quality button and the list beside it share one row of the column.
const QSize kVoiceQualityRadioSize(18, 18);
const QSize kVoiceQualityListSize(78, 20);
// The button is 18 wide from x = 2, so it ends where the list begins, and 20 + 78 = 98 keeps the
// list inside the 100-pixel column.
constexpr int kVoiceQualityListX = 20;
const QSize kColourButtonSize(80, 20);
const QSize kEnterAllDataSize(98, 20);
constexpr int kRadioStep = 20;

}  // namespace

CGraphicalInput::CGraphicalInput(CDocumentSession& session, QWidget* parent)
    : QWidget(parent), session_(session) {
    setAutoFillBackground(true);
    MakeControls();
}

CGraphicalInput::~CGraphicalInput() {
    CLarkspurDoc& doc = session_.Doc();
    // The callback that OpenGraphicalEntry installs captures a bare pointer to this view; left in
    // place it would call a destroyed object.
    doc.refreshGraphicalEntry = nullptr;
}

void CGraphicalInput::MakeControls() {
    for (int i = 0; i < kOwnButtonCount; ++i) {
        auto* button = new QRadioButton(tr(kTrackButtons[static_cast<std::size_t>(i)].text), this);
        // With auto-exclusion Qt would uncheck sibling buttons by itself; here SelectTrack sets
        // all the checks from the flags. A click on the checked button turns it off, and
        // SelectTrack turns it on again.
        button->setAutoExclusive(false);
        button->setObjectName(QString::fromLatin1(kTrackButtons[static_cast<std::size_t>(i)].text));
        button->resize(kRadioSize);
        const auto track = static_cast<EntryTrack>(i);
        connect(button, &QRadioButton::clicked, this, [this, track] { SelectTrack(track); });
        trackButtons_[static_cast<std::size_t>(i)] = button;
    }
    MakeVoiceQualityControls();
    for (int k = 0; k < 6; ++k) {
        auto* button = new QPushButton(tr(kColourButtons[static_cast<std::size_t>(k)]), this);
        button->setObjectName(QString::fromLatin1(kColourButtons[static_cast<std::size_t>(k)]));
        button->resize(kColourButtonSize);
        connect(button, &QPushButton::clicked, this, [this, k] { ChooseColour(k); });
        colourButtons_[static_cast<std::size_t>(k)] = button;
    }
    enterAllData_ = new QPushButton(tr("Enter All Data"), this);
    enterAllData_->setObjectName("Enter All Data");
    enterAllData_->resize(kEnterAllDataSize);
    enterAllData_->hide();
    connect(enterAllData_, &QPushButton::clicked, this, [this] {
        if (pane_ != nullptr) pane_->EnterAllData();
    });
    copySynthesis_ = new QPushButton(tr("Copy Synthesis"), this);
    copySynthesis_->setObjectName("Copy Synthesis");
    copySynthesis_->resize(kEnterAllDataSize);
    copySynthesis_->hide();
    connect(copySynthesis_, &QPushButton::clicked, this, [this] {
        if (pane_ != nullptr) pane_->CopySynthesis();
    });
}

void CGraphicalInput::MakeVoiceQualityControls() {
    auto* button = new QRadioButton(this);
    button->setAutoExclusive(false);
    button->setObjectName(QStringLiteral("VoiceQuality"));
    button->setToolTip(tr("Draw the voice-quality parameter chosen in the list beside"));
    button->resize(kVoiceQualityRadioSize);
    // Every voice-quality slot points to the same button, so TrackButton has an answer for these
    // tracks too; the list tells which of them is meant.
    for (int i = kOwnButtonCount; i < kEntryTrackCount; ++i)
        trackButtons_[static_cast<std::size_t>(i)] = button;
    voiceQualityList_ = new QComboBox(this);
    voiceQualityList_->setObjectName(QStringLiteral("voiceQualityTrack"));
    voiceQualityList_->resize(kVoiceQualityListSize);
    // Row k of the list stands for parameter kSs + k. SelectTrack counts on this when it turns a
    // parameter back into a row.
    for (int k = 0; k < kVoiceQualityTrackCount; ++k) {
        const ParameterInfo& p = FactoryParameters()[static_cast<std::size_t>(kSs + k)];
        voiceQualityList_->addItem(QString::fromStdString(p.symbol));
        voiceQualityList_->setItemData(k, QString::fromStdString(p.description).trimmed(),
                                       Qt::ToolTipRole);
    }
    // currentIndex is -1 when no row is chosen; the max then takes the first voice-quality
    // parameter and not the one before kSs.
    const auto chosen = [this] {
        return VoiceQualityEntryTrack(kSs + std::max(0, voiceQualityList_->currentIndex()));
    };
    connect(button, &QRadioButton::clicked, this, [this, chosen] { SelectTrack(chosen()); });
    // activated is emitted for the user's choice, even of the row already shown, but not for
    // setCurrentIndex, so SelectTrack can set the row without being called again.
    connect(voiceQualityList_, &QComboBox::activated, this,
            [this, chosen] { SelectTrack(chosen()); });
}

QRadioButton* CGraphicalInput::TrackButton(EntryTrack track) const {
    return trackButtons_[static_cast<std::size_t>(track)];
}

QPushButton* CGraphicalInput::ColourButton(int colour) const {
    return colourButtons_[static_cast<std::size_t>(colour)];
}

// Searches the session's frames at each call and keeps no pointer, so callers have to test the
// result for null each time.
CLarkspurView* CGraphicalInput::TableView() const {
    for (CDocumentFrame* frame : session_.Frames()) {
        if (auto* view = qobject_cast<CLarkspurView*>(frame->View())) return view;
    }
    return nullptr;
}

QRect CGraphicalInput::PaneRect() const {
    const QRect client = rect();
    // left l + 100, top t + 2, right r - 2, bottom b - 2 (right and bottom outside)
    const int left = client.left() + kControlColumnWidth;
    const int top = client.top() + 2;
    // Left plus width, since QRect::right() is one less. A view of 500 by 400 gives right 498 and
    // bottom 398, so the pane is 398 wide and 396 high; a view narrower than the column gives
    // width 0, not a negative one.
    const int right = client.left() + client.width() - 2;
    const int bottom = client.top() + client.height() - 2;
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// The order matters: LayOutControls reads the mode, the pane has its geometry before its own
// SetUp, and SelectTrack comes last because without a pane it would set only the buttons. Each
// call makes a new pane, hence the rule of one call per view.
void CGraphicalInput::SetUpMode(int mode) {
    mode_ = mode;
    LayOutControls();
    pane_ = new CFreqInputWnd(
        session_.Doc(), [this] { return TableView(); }, this);
    pane_->setGeometry(PaneRect());
    pane_->show();
    pane_->SetUp(mode);
    SelectTrack(EntryTrack::F0);
}

// Divides the pane's height into tenths: two for the amplitudes, five for the formants, the rest
// for F0, which also takes the remainder of the division. A pane 700 high from y = 2 has h = 70,
// the formant band at 142 with height 348, and the F0 band at 492 with height 210.
void CGraphicalInput::LayOutControls() {
    const QRect pane = PaneRect();
    const int h = pane.height() / 10;
    const int amplitudeTop = pane.top();
    const int formantTop = pane.top() + 2 * h;
    const int formantHeight = 5 * h - 2;
    const int f0Top = pane.top() + 7 * h;
    const int f0Height = pane.top() + pane.height() - f0Top;

    TrackButton(EntryTrack::Av)->move(2, amplitudeTop);
    TrackButton(EntryTrack::Apv)->move(2, amplitudeTop + kRadioStep);
    for (int k = 1; k <= 5; ++k) {
        // Needs A1f to A5f to be consecutive values. Their rows start at k + 1 = 2 because AV and
        // APV stand in rows 0 and 1.
        const auto amplitude = static_cast<EntryTrack>(static_cast<int>(EntryTrack::A1f) + k - 1);
        TrackButton(amplitude)->move(2, amplitudeTop + kRadioStep * (k + 1));
    }
    // The voice-quality button and its list follow A5F.
    const int voiceTop = amplitudeTop + kRadioStep * 7;
    TrackButton(EntryTrack::Ss)->move(2, voiceTop);
    voiceQualityList_->move(kVoiceQualityListX, voiceTop - 1);
    // F5 at the top of the formant band, F1 at the bottom, each with its colour button.
    for (int k = 1; k <= 5; ++k) {
        // Five buttons stand on the inner divisions of a band cut in six: in a 348-pixel band from
        // 142, F5 is centred at 200 and F1 at 432.
        const int y = formantTop + k * formantHeight / 6;
        // One number serves both lookups, since the formant tracks and their colour buttons are
        // both numbered 1 to 5.
        const int formant = 6 - k;
        TrackButton(static_cast<EntryTrack>(formant))->move(2, y - 10);
        ColourButton(formant)->move(5, y + 12);
    }
    const int yc = f0Top + f0Height / 2;
    TrackButton(EntryTrack::F0)->move(2, yc - 10);
    ColourButton(0)->move(5, yc + 12);

    if (mode_ == kTracingMode) {
        enterAllData_->move(1, pane.top() + pane.height() - 20);
        enterAllData_->show();
        // Copy Synthesis stands just above it.
        copySynthesis_->move(1, pane.top() + pane.height() - 42);
        copySynthesis_->show();
    } else {
        enterAllData_->hide();
        copySynthesis_->hide();
    }
}

void CGraphicalInput::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Mode 0 means SetUpMode has not run yet; it lays the controls out itself.
    if (mode_ == 0) return;
    LayOutControls();
    // The pane sets itself up again for its new size.
    if (pane_ != nullptr) pane_->setGeometry(PaneRect());
}

// Every choice of a track comes through here, from the buttons, the list or SetUpMode. Exactly one
// flag is 1 afterwards.
void CGraphicalInput::SelectTrack(EntryTrack track) {
    trackSelectionFlags_.fill(0);
    trackSelectionFlags_[static_cast<std::size_t>(track)] = 1;
    // setChecked does not emit clicked, so setting the buttons here does not lead back into this
    // method.
    for (int i = 0; i < kOwnButtonCount; ++i) {
        trackButtons_[static_cast<std::size_t>(i)]->setChecked(
            trackSelectionFlags_[static_cast<std::size_t>(i)] == 1);
    }
    // A negative parameter means a track with a button of its own: the shared button is then
    // unchecked and the list keeps its row.
    const int voiceParameter = VoiceQualityParameter(track);
    TrackButton(EntryTrack::Ss)->setChecked(voiceParameter >= 0);
    if (voiceParameter >= 0) voiceQualityList_->setCurrentIndex(voiceParameter - kSs);
    if (pane_ == nullptr) return;
    pane_->SetSelectedTrack(track);
    // The pane holds an amplitude track apart from the selected one; the new one is worked out
    // from the selection and the one it had.
    pane_->SetAmplitudeTrack(AmplitudeTrackAfterSelecting(track, pane_->AmplitudeTrack()));
    pane_->Repaint();
}

// Waits in the modal dialog. Cancelling leaves the settings and the configuration file untouched;
// the change itself is in SetTrackColour, which needs no dialog.
void CGraphicalInput::ChooseColour(int colour) {
    QColorDialog dialog(Qt::black, this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted) return;
    SetTrackColour(colour, dialog.selectedColor());
}

void CGraphicalInput::SetTrackColour(int colour, const QColor& chosen) {
    CLarkspurDoc& doc = session_.Doc();
    doc.settings.graphColours[static_cast<std::size_t>(colour)] =
        MakeColour(chosen.red(), chosen.green(), chosen.blue());
    // The configuration file keeps the colours for the next documents; when it is missing or of
    // another version the colour stays with this document.
    bool saved = false;
    // An exception must not get out of here: the call can come from a button's signal, and Qt does
    // not support exceptions thrown through signal delivery.
    try {
        saved = PatchGraphColours(doc.configurationPath, doc.settings.graphColours);
    } catch (const std::exception&) {
        saved = false;
    }
    if (saved && pane_ != nullptr) pane_->Repaint();
}

// Reached through the document's refreshGraphicalEntry callback.
void CGraphicalInput::RefreshFromTable() {
    if (pane_ == nullptr) return;
    pane_->SetUp(mode_);
    update();
}

void CGraphicalInput::RepaintPane() {
    update();
    if (pane_ != nullptr) pane_->Repaint();
}

std::optional<bool> CGraphicalInput::IsCommandEnabled(int commandId) const {
    switch (commandId) {
        // Undo and Redo are the table view's, so that a stroke is taken back from here too.
        case cmd::kEditUndo:
        case cmd::kEditRedo: {
            const CLarkspurView* table = TableView();
            return table != nullptr && table->IsCommandEnabled(commandId).value_or(false);
        }
        case cmd::kPlayCurrent:
        case cmd::kPlayPrevious:
            return true;
        case cmd::kPlayAudio:
            return session_.Doc().audioLoaded;
        default:
            // No value means that the command is not this view's, unlike false, which means that
            // it is but cannot run now.
            return std::nullopt;
    }
}

bool CGraphicalInput::HandleCommand(int commandId) {
    if (commandId == cmd::kEditUndo || commandId == cmd::kEditRedo) {
        // Both dereferences hold: IsCommandEnabled has a value for undo and redo in every case,
        // and that value is true only when a table view was found.
        if (*IsCommandEnabled(commandId)) TableView()->HandleCommand(commandId);
        return true;
    }
    int channel = -1;
    if (commandId == cmd::kPlayCurrent) channel = 0;
    if (commandId == cmd::kPlayPrevious) channel = 1;
    if (commandId == cmd::kPlayAudio) channel = 2;
    if (channel < 0) return false;
    // A play command that is disabled, such as kPlayAudio with no audio loaded, still counts as
    // handled; false is kept for commands unknown here.
    if (!*IsCommandEnabled(commandId)) return true;
    // The table view plays; a document without one plays nothing.
    if (TableView() != nullptr) session_.PlayChannel(channel);
    return true;
}

}  // namespace larkspur::gui
