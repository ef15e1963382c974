#pragma once
// "About Larkspur": the version, a link to the product's home page and the picture.

#include <QDialog>

class QLabel;
class QPushButton;

namespace larkspur::gui {

class CLabel;
class CPictureCtrl;

inline constexpr const char* kHomePageAddress = "https://larkspur.quillbank.example/";

class CAboutDlg final : public QDialog {
    Q_OBJECT
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    QLabel* VersionLabel() const { return version_; }
    CLabel* LinkLabel() const { return link_; }
    QLabel* LicenceLabel() const { return licence_; }
    CPictureCtrl* Picture() const { return picture_; }
    QPushButton* OkButton() const { return ok_; }

    // The picture: Manual/infojpg.jpg from the current folder, else the installed one, else the
    // one of the source tree when the program runs from its build folder.
    static QString PicturePath();

  private:
    QLabel* version_ = nullptr;
    CLabel* link_ = nullptr;
    QLabel* licence_ = nullptr;
    CPictureCtrl* picture_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace larkspur::gui
