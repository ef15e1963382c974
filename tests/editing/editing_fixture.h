#pragma once
// A new document shown for the first time, with its messages recorded.

#include <memory>
#include <stdexcept>

#include "document/larkspur_doc.h"
#include "editing/table_build.h"

namespace larkspur::testing {

struct ShownDocument {
    explicit ShownDocument(bool answer = true) : ui(answer) {
        doc = std::make_unique<CLarkspurDoc>();
        doc->SetUserInteraction(&ui);
        if (!InitialDisplay(*doc))
            throw std::logic_error("a new document builds its default table");
    }
    CLarkspurDoc& operator*() { return *doc; }
    CLarkspurDoc* operator->() { return doc.get(); }

    SilentInteraction ui;
    std::unique_ptr<CLarkspurDoc> doc;
};

}  // namespace larkspur::testing
