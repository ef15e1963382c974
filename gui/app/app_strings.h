#pragma once
// The application's fixed texts: messages of the string table and window titles.

namespace larkspur::gui {

inline constexpr const char* kAppName = "Larkspur";
inline constexpr const char* kProfileOrganisation = "Quillbank";
inline constexpr const char* kProfileGroup = "General Strings Section";
inline constexpr const char* kProfileTempKey = "Temp Directory";
inline constexpr int kRecentFileCount = 5;
inline constexpr const char* kVersionString = "1809";  // string 61529

inline constexpr const char* kMessageNoHelp = "No help file was found. Please contact the vendor.";
inline constexpr const char* kMessageTempAccess =
    "Application was not able to access the default temperorily folder to read and write "
    "files. This function is necessary part of operation.\nThis may be due to not having enough "
    "access priviledges on your account.\nPlease select from the following box another "
    "suitable location, or contact your system administrator.";
inline constexpr const char* kMessageRegistry =
    "Unable to update the system registry.\nPlease contact your system administrator and/or "
    "the vender.";
inline constexpr const char* kTempFolderChooserTitle = "Please select a temp folder.";
inline constexpr const char* kMessageNoTempFolder =
    "Operation cannot continue without a temp folder.";
inline constexpr const char* kMessageNotImplemented = "This function is not implemented yet";
inline constexpr const char* kMessageBitmapError = "Error in saving the bitmap file.";

// Dialog titles, default names and filters of the File commands.
inline constexpr const char* kDocumentFilter = "Larkspur Files (*.kpf)|*.kpf|";
inline constexpr const char* kParameterFilter = "Larkspur files (*.kpf)|*.kpf|";
// The first entry lists every sound file the recording readers take beside "*.wav".
inline constexpr const char* kAudioOpenFilter =
    "Sound files (*.wav *.flac *.ogg *.oga *.opus *.aif *.aiff *.aifc *.caf *.rf64 *.w64 *.au "
    "*.snd)|*.wav;*.flac;*.ogg;*.oga;*.opus;*.aif;*.aiff;*.aifc;*.caf;*.rf64;*.w64;*.au;*.snd|"
    "Wave files (*.wav)|*.wav|All files |*.*|";
inline constexpr const char* kAudioSaveFilter = "wave files (*.wav)|*.wav|";
inline constexpr const char* kBitmapFilter = "Bitmap files (*.bmp)|*.bmp||";

}  // namespace larkspur::gui
