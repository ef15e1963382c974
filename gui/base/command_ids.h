/*
 * Gives every user command one number, so that a menu entry, a toolbar button and the view or
 * frame answering it agree without knowing each other. A handler sees only the number, so two
 * commands must never share one; all values below differ. They are grouped by menu, not by value,
 * and the number says nothing about the group. Search the whole list before adding an id.
 */
#pragma once
// Command ids of the menus, the toolbar and the accelerators. Menu entries, toolbar buttons and
// the views that answer them all use these numbers.

namespace larkspur::gui::cmd {

// File
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileClose = 57602;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFilePrintSetup = 57606;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintPreview = 57609;
// Numbers 57617 to 57633 are not used by any other id in this list.
inline constexpr int kFileMruFirst = 57616;
inline constexpr int kAppExit = 57665;
inline constexpr int kOpenAudioFile = 32772;
inline constexpr int kSaveAsAudio = 32773;
inline constexpr int kSaveSelectedParameters = 32776;
inline constexpr int kLoadConfiguration = 32790;
inline constexpr int kSaveConfiguration = 32792;
inline constexpr int kSaveAsBmp = 32793;
inline constexpr int kRevertConfiguration = 32803;
inline constexpr int kSaveAllParameters = 32804;
// Concerns the whole screen and is a different command from kSaveAsBmp.
inline constexpr int kSaveScreenAsBmp = 32816;
inline constexpr int kOpenTextGrid = 32850;

// Edit
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditCut = 57635;
inline constexpr int kEditPaste = 57637;
inline constexpr int kEditUndo = 57643;
inline constexpr int kEditRedo = 57644;
inline constexpr int kAddColumn = 32774;
inline constexpr int kAddRow = 32775;
inline constexpr int kRemoveColumn = 32777;
inline constexpr int kSetDefaultValues = 32778;
inline constexpr int kSelectAll = 32779;
inline constexpr int kRemoveRow = 32791;
inline constexpr int kAddSubtract = 32799;
inline constexpr int kMakeContinuum = 32840;

// Data entry
inline constexpr int kGraphical = 32780;
inline constexpr int kTrace = 32781;

// Anchors and interpolation
inline constexpr int kAnchorsAddToSelection = 32794;
inline constexpr int kAnchorsRemoveFromSelection = 32795;
inline constexpr int kInterpolateSelection = 32796;
inline constexpr int kInterpolateAll = 32797;
inline constexpr int kAnchorsRemoveAll = 32798;

// Analysis
inline constexpr int kFftLpc = 32800;
// The two spectrogram ids are not signal numbers: the window is opened with signal 0 for the
// synthesized file and 2 for the audio file.
inline constexpr int kSpectrogramSynthesized = 32782;
inline constexpr int kSpectrogramAudio = 32783;

// Play
inline constexpr int kPlayCurrent = 32784;
inline constexpr int kPlayPrevious = 32785;
inline constexpr int kPlayAudio = 32786;
inline constexpr int kPlayStop = 32841;

// Options
inline constexpr int kOptionsFile = 32787;
inline constexpr int kOptionsParameters = 32788;
inline constexpr int kOptionsSpectrogram = 32789;
// The lowest value of the 32771 to 32850 block, although it stands among the options; neighbouring
// numbers do not mean related commands.
inline constexpr int kOptionsPitch = 32771;
inline constexpr int kOptionsFftLpc = 32801;
inline constexpr int kCheckStimulus = 32830;

// View, Window, Help
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kWindowNew = 57648;
inline constexpr int kWindowArrange = 57649;
inline constexpr int kWindowCascade = 57650;
inline constexpr int kWindowTile = 57651;
inline constexpr int kHelp = 57667;
inline constexpr int kAppAbout = 57664;
inline constexpr int kNextPane = 57680;
inline constexpr int kPreviousPane = 57681;

// The parameter grid's context menu.
inline constexpr int kGridAddAnchor = 17000;
// The two grid ids lie far from all others, so they cannot collide with a menu command above.
inline constexpr int kGridRemoveAnchor = 17001;

}  // namespace larkspur::gui::cmd
