/*
 * Builds the About box entirely in its constructor: a picture on the left, and the name, version,
 * link, licence and OK button in a column on the right. The widgets are children of the dialog, so
 * Qt deletes them with it and the stored pointers own nothing. The picture's file is looked up on
 * each construction.
 */
#include "gui/app/about_dlg.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/app/app_strings.h"
#include "gui/app/label.h"
#include "gui/app/larkspur_app.h"
#include "gui/app/picture_ctrl.h"

namespace larkspur::gui {

QString CAboutDlg::PicturePath() {
    const QString relative = QStringLiteral("Manual/infojpg.jpg");
    if (QFileInfo::exists(relative)) return relative;
    const QString installed = QDir(InstalledDataDirectory()).filePath(relative);
    // QDir takes an empty path as the current folder, which was already tried, so an empty
    // directory name is skipped.
    if (!InstalledDataDirectory().isEmpty() && QFileInfo::exists(installed)) return installed;
    const QString built = QDir(BuildTreeDataDirectory()).filePath(relative);
    if (!BuildTreeDataDirectory().isEmpty() && QFileInfo::exists(built)) return built;
    // With no file found the relative path is still returned, so callers can't take the result as
    // proof that the file exists.
    return relative;
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About Larkspur"));

    auto* name = new QLabel(tr("Larkspur"), this);
    QFont nameFont = name->font();
    nameFont.setBold(true);
    name->setFont(nameFont);
    version_ = new QLabel(tr("version: %1").arg(kVersionString), this);
    version_->setObjectName("versionLabel");

    licence_ = new QLabel(
        tr("Free software under the GNU General Public License, version 3 or later."), this);
    licence_->setObjectName("licenceLabel");
    licence_->setWordWrap(true);

    link_ = new CLabel(this);
    link_->setObjectName("linkLabel");
    link_->SetLink(true)
        .SetText(kHomePageAddress)
        .SetTextColor(QColor(0, 0, 255))
        .SetFontUnderline(true)
        .SetLinkCursor(QCursor(Qt::PointingHandCursor));

    picture_ = new CPictureCtrl(this);
    picture_->setObjectName("picture");
    picture_->Load(PicturePath());
    // Keeps the layout the same whatever the picture's own size.
    picture_->setFixedSize(256, 256);

    ok_ = new QPushButton(tr("OK"), this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(name);
    text->addWidget(version_);
    text->addWidget(link_);
    text->addWidget(licence_);
    // Takes up the spare height, which keeps OK at the bottom.
    text->addStretch(1);
    text->addWidget(ok_, 0, Qt::AlignRight);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(picture_, 0, Qt::AlignTop);
    layout->addLayout(text);
}

}  // namespace larkspur::gui
