#pragma once
// Turns a document's whole table into the samples of its current channel.

namespace larkspur {

class CLarkspurDoc;
class CKlattEngine;

// Synthesizes every column of the table into currentChannel, keeping the previous result in
// previousChannel; sets sampleRate, sampleCount and highRate and clears tableChanged.
// Returns false when the run ended early because memory could not be had (the document is
// then unchanged apart from what the run had written). Throws ChannelCopyError when keeping
// the previous result fails.
bool RunSynthesis(CLarkspurDoc& doc, CKlattEngine& engine);

// Samples per table column: (rate * interval) / 1000 in integer arithmetic.
int SamplesPerFrame(int sampleRate, int intervalMs);

}  // namespace larkspur
