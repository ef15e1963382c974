#pragma once
// Writing a dialog's block of the document's configuration file after its OK.
//
// Threads: works on the one document given, which no other thread may use meanwhile, and tells its
// user interaction on the calling thread. Throws: nothing beyond what the patch itself throws that
// is no std::exception: a failed write is told to the user.

#include <exception>

#include "document/larkspur_doc.h"

namespace larkspur {

// Writes one block of the configuration file after a dialog's OK. A file that is missing or of
// another version is left alone without a word; a write that fails is told to the user.
template <typename Patch>
inline void PatchConfiguration(CLarkspurDoc& doc, Patch patch) {
    if (doc.configurationPath.empty()) return;
    try {
        patch(doc.configurationPath, doc.settings);
    } catch (const std::exception& e) {
        doc.ui().Beep();
        doc.ui().Message(e.what());
    }
}

}  // namespace larkspur
