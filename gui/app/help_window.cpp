#include "gui/app/help_window.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace larkspur::gui {

namespace {
constexpr int kWidth = 900;
constexpr int kHeight = 700;
}  // namespace

CHelpWindow::CHelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
    setWindowTitle(tr("Larkspur Help"));
    setObjectName(QStringLiteral("helpWindow"));
    // Links inside the manual are followed here; addresses on the web go to the web browser,
    // when there is one.
    browser_->setOpenLinks(true);
    browser_->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(kWidth, kHeight);
}

void CHelpWindow::ShowManual(const QString& path) {
    // Pictures and links are found relative to the manual's own folder.
    browser_->setSource(QUrl::fromLocalFile(path));
    if (!isVisible() && parentWidget() != nullptr) {
        // Opened over the middle of the main window.
        const QWidget* owner = parentWidget();
        move(owner->mapToGlobal(owner->rect().center()) - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
}

}  // namespace larkspur::gui
