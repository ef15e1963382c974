#pragma once
// The fixture of the tests that drive one table view: a fresh document whose messages go to a
// silent user interaction, and its view shown at a given size.

#include <QSize>
#include <QTest>
#include <memory>

#include "document/larkspur_doc.h"
#include "document/user_interaction.h"
#include "gui/editor/larkspur_view.h"

namespace larkspur::gui::test {

class TableViewFixture {
  protected:
    // Call as QVERIFY(ShowFreshTable(size)) in init(); false when the view was not shown.
    bool ShowFreshTable(QSize size) {
        ui_ = SilentInteraction();
        doc_ = std::make_unique<CLarkspurDoc>();
        doc_->SetUserInteraction(&ui_);
        view_ = std::make_unique<CLarkspurView>(*doc_);
        view_->resize(size);
        view_->show();
        return QTest::qWaitForWindowExposed(view_.get());
    }
    // The view goes first: it refers to the document.
    void DropTable() {
        view_.reset();
        doc_.reset();
    }

    std::unique_ptr<CLarkspurDoc> doc_;
    std::unique_ptr<CLarkspurView> view_;
    SilentInteraction ui_;
};

}  // namespace larkspur::gui::test
