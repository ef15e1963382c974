#pragma once
// A text label that can act as a hyperlink: clicking it opens its own text (a web address opens
// in the browser). The setters return the label so that calls can be chained.

#include <QColor>
#include <QCursor>
#include <QLabel>
#include <optional>

namespace larkspur::gui {

class CLabel final : public QLabel {
    Q_OBJECT
  public:
    explicit CLabel(QWidget* parent = nullptr);

    CLabel& SetText(const QString& text);
    CLabel& SetLink(bool link);
    CLabel& SetLinkCursor(const QCursor& cursor);
    CLabel& SetTextColor(const QColor& colour);
    CLabel& SetFontSize(int points);
    CLabel& SetFontUnderline(bool underline);

    bool IsLink() const { return link_; }
    QColor TextColor() const { return textColour_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void ApplyLook();

    QColor textColour_;
    bool link_ = false;
    std::optional<QCursor> linkCursor_;
};

}  // namespace larkspur::gui
