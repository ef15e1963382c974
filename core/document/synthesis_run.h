#pragma once
// Turns a document's whole table into the samples of its current channel.
//
// Threads: a run works on the document and the engine it is given, which no other thread may use
// meanwhile; different documents with their own engines may be synthesized at once on different
// threads. Throws: as stated for each call.

#include <cstddef>
#include <exception>
#include <span>
#include <string>
#include <vector>

#include "common/larkspur_error.h"

namespace larkspur {

class CLarkspurDoc;
class CKlattEngine;
struct ParameterFrames;

// Raised when a table cannot be synthesized: an interval of 0 ms or less, a negative or
// unusable length, a length or interval that needs more samples than a block can hold, or
// too little memory. The message says which, for the user.
class SynthesisError : public LarkspurError {
  public:
    explicit SynthesisError(const std::string& reason) : LarkspurError(reason) {}
};

// The largest sample block a run makes, in bytes (about 13.5 hours at 22050 Hz).
inline constexpr std::size_t kMaxSynthesisBytes = 0x7FFFFFFF;

// Whether a run keeps the result it replaces in previousChannel, for "Play Previous". A batch
// job that never plays the previous result leaves it out and saves copying the samples.
enum class PreviousResult { Kept, NotKept };

// Synthesizes every column of the table into currentChannel with the given engine, keeping
// the previous result in previousChannel (unless told not to); sets sampleRate, sampleCount and
// highRate of the current channel and clears tableChanged. The engine carries its noise and pulse
// memories over from the caller's earlier runs on it. Throws SynthesisError when the table cannot
// be synthesized: the table's shape is checked before anything in the document changes; when
// memory runs out, the current channel and tableChanged are as they were and previousChannel may
// already hold a copy of the current channel. Throws ChannelCopyError when keeping the previous
// result fails.
void RunSynthesis(CLarkspurDoc& doc, CKlattEngine& engine,
                  PreviousResult previous = PreviousResult::Kept);

// The same, the values taken from frames read for the document (ReadParameterFrames) in place
// of its table; the samples are the ones its table would give. Throws std::invalid_argument
// when the frames are not one per column of the document.
void RunSynthesis(CLarkspurDoc& doc, const ParameterFrames& frames, CKlattEngine& engine,
                  PreviousResult previous = PreviousResult::Kept);

// The same with an engine of its own: every run starts from the same noise and pulse memories
// and the same random sequence, so one table and configuration give the same samples every
// time and in every front end.
void RunSynthesis(CLarkspurDoc& doc);

// Synthesizes several documents as RunSynthesis does each with an engine of its own made
// for it (no carry-over from earlier runs), side by side in the engine's batch path; the
// samples are the same. Reports no progress. Returns, for each document, the exception its
// run threw (null when it succeeded); a document whose run fails is left as RunSynthesis
// leaves it, and the others are synthesized.
std::vector<std::exception_ptr> RunSynthesisBatch(std::span<CLarkspurDoc* const> docs,
                                                  PreviousResult previous = PreviousResult::Kept);

// The same, frames[i] (when not null) giving document i's values in place of its table.
// Throws std::invalid_argument when the spans differ in length; frames that do not match
// their document are that document's failure.
std::vector<std::exception_ptr> RunSynthesisBatch(std::span<CLarkspurDoc* const> docs,
                                                  std::span<const ParameterFrames* const> frames,
                                                  PreviousResult previous = PreviousResult::Kept);

}  // namespace larkspur
