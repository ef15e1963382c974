#pragma once
// Turns a document's whole table into the samples of its current channel.
//
// Threads: a run works on the document and the engine it is given, which no other thread may use
// meanwhile; different documents with their own engines may be synthesized at once on different
// threads. Throws: as stated for each call.

#include <cstddef>
#include <string>

#include "common/larkspur_error.h"

namespace larkspur {

class CLarkspurDoc;
class CKlattEngine;

// Raised when a table cannot be synthesized: an interval of 0 ms or less, a negative or
// unusable length, a length or interval that needs more samples than a block can hold, or
// too little memory. The message says which, for the user.
class SynthesisError : public LarkspurError {
  public:
    explicit SynthesisError(const std::string& reason) : LarkspurError(reason) {}
};

// The largest sample block a run makes, in bytes (about 13.5 hours at 22050 Hz).
inline constexpr std::size_t kMaxSynthesisBytes = 0x7FFFFFFF;

// Synthesizes every column of the table into currentChannel with the given engine, keeping
// the previous result in previousChannel; sets sampleRate, sampleCount and highRate of the
// current channel and clears tableChanged. The engine carries its noise and pulse memories
// over from the caller's earlier runs.
// Throws SynthesisError when the table cannot be synthesized: the table's shape is checked
// before anything in the document changes; when memory runs out, the current channel and
// tableChanged are as they were and previousChannel may already hold a copy of the current
// channel. Throws ChannelCopyError when keeping the previous result fails.
void RunSynthesis(CLarkspurDoc& doc, CKlattEngine& engine);

// Samples per table column: (rate * interval) / 1000 in integer arithmetic. Throws nothing.
long long SamplesPerFrame(int sampleRate, int intervalMs);

}  // namespace larkspur
