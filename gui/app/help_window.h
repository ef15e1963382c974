#pragma once
// The manual inside the program, for when no external viewer opens it: a browser window that
// shows the HTML manual with its pictures and follows its links.

#include <QWidget>

class QTextBrowser;
class QUrl;

namespace larkspur::gui {

class CHelpWindow final : public QWidget {
    Q_OBJECT
  public:
    explicit CHelpWindow(QWidget* parent = nullptr);

    // Shows the manual file (a local HTML file) and brings the window to the front.
    void ShowManual(const QString& path);
    QTextBrowser* Browser() const { return browser_; }

  private:
    QTextBrowser* browser_;
};

}  // namespace larkspur::gui
