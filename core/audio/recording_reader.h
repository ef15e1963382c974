#pragma once
// Reading a recording of any sound-file format into a document. WAVE files of 8- or 16-bit
// PCM or µ-law go through the program's own WAVE reader, with all its rules; every other
// format is decoded by libsndfile and converted to 16-bit samples at the file's own rate.
//
// Threads: each call reads into the one document it is given, which no other thread may use
// meanwhile; different documents may read files at once on different threads (each libsndfile
// handle is the call's own). Throws: as stated for each call; std::bad_alloc besides. A refused
// file leaves the document as it was.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/sound_file_format.h"
#include "audio/sound_file_reader.h"

namespace larkspur {

class CLarkspurDoc;

// Reads the bytes as a recording into doc.recordingChannel and fits the table to it, as
// ReadAudioFile does. The first channel is taken; when the file has more, the document's user
// interaction gets a notice saying so. Returns false, leaving the document untouched, when the
// bytes are no sound file. Throws WaveFileError (SoundFileError for a sound file the library
// cannot read, saying what the file is and why), also leaving the document untouched. A file
// the library decodes may hold at most maxSamples samples per channel.
// The header is judged first: a recording too long for a table is refused before its samples
// are allocated. A WAVE file that ends before the samples its header announces gives those it
// holds, with a notice saying it was cut.
bool ReadRecording(CLarkspurDoc& doc, const ByteSource& file,
                   std::size_t maxSamples = kMaxRecordingSamples);
bool ReadRecording(CLarkspurDoc& doc, std::span<const std::uint8_t> file,
                   std::size_t maxSamples = kMaxRecordingSamples);

// Reads the file at path as above. Throws FileOpenError when it cannot be opened, FileError
// when it cannot be read.
bool TryReadRecordingFile(CLarkspurDoc& doc, const std::string& path);

// What the bytes are as a recording: the program's own WAVE reader's view of the files it
// takes, the library's of the others; nullopt when neither opens them.
std::optional<SoundFileFormat> DescribeRecording(std::span<const std::uint8_t> file);

// What a sound file is, from its headers alone (no sample is read), for a file of any length:
// nullopt when it is no sound file. Throws WaveFileError (SoundFileError) when it is one that
// cannot be read, for the reasons ReadRecording gives other than its length.
std::optional<SoundFileFormat> DescribeSoundFileHeaders(const ByteSource& file);

// The notices ReadRecording gives for a file of this format (more than one channel, cut short).
std::vector<std::string> RecordingNotices(const SoundFileFormat& format);

// The notice given when a recording of `channels` channels was read: "The recording has 8
// channels; only the first one is used."
std::string FirstChannelNotice(int channels);

}  // namespace larkspur
