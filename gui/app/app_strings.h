#pragma once
// The application's fixed texts: messages of the string table and window titles. The texts the
// user reads are marked for translation; show them through UiText. The profile's names are no
// texts for the user and stay as they are.

#include <QtGlobal>

namespace larkspur::gui {

// The program's name: the profile's application name and the caption of its windows and boxes.
inline constexpr const char* kAppName = "Larkspur";
inline constexpr const char* kProfileOrganisation = "Quillbank";
inline constexpr const char* kProfileGroup = "General Strings Section";
inline constexpr const char* kProfileTempKey = "Temp Directory";
inline constexpr int kRecentFileCount = 5;
inline constexpr const char* kVersionString = "1809";  // string 61529

// %1: the places looked in, one a line.
inline constexpr const char* kMessageNoHelp = QT_TRANSLATE_NOOP(
    "Larkspur", "No help file was found. Looked for:\n%1\nPlease contact the vendor.");
inline constexpr const char* kMessageTempAccess = QT_TRANSLATE_NOOP(
    "Larkspur",
    "Application was not able to access the default temperorily folder to read and write "
    "files. This function is necessary part of operation.\nThis may be due to not having enough "
    "access priviledges on your account.\nPlease select from the following box another "
    "suitable location, or contact your system administrator.");
inline constexpr const char* kMessageRegistry = QT_TRANSLATE_NOOP(
    "Larkspur",
    "Unable to update the system registry.\nPlease contact your system administrator and/or "
    "the vender.");
inline constexpr const char* kTempFolderChooserTitle =
    QT_TRANSLATE_NOOP("Larkspur", "Please select a temp folder.");
inline constexpr const char* kMessageNoTempFolder =
    QT_TRANSLATE_NOOP("Larkspur", "Operation cannot continue without a temp folder.");
inline constexpr const char* kMessageNotImplemented =
    QT_TRANSLATE_NOOP("Larkspur", "This function is not implemented yet");
inline constexpr const char* kMessageBitmapError =
    QT_TRANSLATE_NOOP("Larkspur", "Error in saving the bitmap file.");

// Dialog titles, default names and filters of the File commands.
inline constexpr const char* kDocumentFilter = QT_TRANSLATE_NOOP(
    "Larkspur",
    "Larkspur Files (*.kpf)|*.kpf|Klatt parameter files (*.klp)|*.klp|Praat KlattGrids "
    "(*.KlattGrid)|*.KlattGrid|");
inline constexpr const char* kParameterFilter =
    QT_TRANSLATE_NOOP("Larkspur", "Larkspur files (*.kpf)|*.kpf|");
// The first entry lists every sound file the recording readers take beside "*.wav".
inline constexpr const char* kAudioOpenFilter = QT_TRANSLATE_NOOP(
    "Larkspur",
    "Sound files (*.wav *.flac *.ogg *.oga *.opus *.aif *.aiff *.aifc *.caf *.rf64 *.w64 *.au "
    "*.snd)|*.wav;*.flac;*.ogg;*.oga;*.opus;*.aif;*.aiff;*.aifc;*.caf;*.rf64;*.w64;*.au;*.snd|"
    "Wave files (*.wav)|*.wav|All files |*.*|");
inline constexpr const char* kAudioSaveFilter =
    QT_TRANSLATE_NOOP("Larkspur", "wave files (*.wav)|*.wav|");
inline constexpr const char* kBitmapFilter =
    QT_TRANSLATE_NOOP("Larkspur", "Bitmap files (*.bmp)|*.bmp||");

}  // namespace larkspur::gui
