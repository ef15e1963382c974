#pragma once
// The fixture of the tests that drive the whole program: a fresh profile (no temp-folder entry,
// no recent files), then start-up as the user starts it, with or without a file.

#include <QSettings>
#include <QStringList>
#include <memory>

#include "gui/app/larkspur_app.h"

namespace larkspur::gui::test {

class ProgramFixture {
  protected:
    // Call as QVERIFY(StartProgram()) in init(); false when start-up failed.
    bool StartProgram(const QStringList& files = {}) {
        QSettings().clear();
        app_ = std::make_unique<CLarkspurApp>();
        return app_->InitInstance(files);
    }
    void StopProgram() { app_.reset(); }

    std::unique_ptr<CLarkspurApp> app_;
};

}  // namespace larkspur::gui::test
