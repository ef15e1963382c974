#pragma once
// The small window long computations show while they block the interface: a yellow area with
// the text of the work's kind and a red bar on white that the work advances.

#include <QElapsedTimer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "document/progress.h"

namespace larkspur::gui {

class CProgressDialog final : public QWidget, public ProgressSink {
    Q_OBJECT
  public:
    explicit CProgressDialog(QWidget* parent = nullptr, ProgressKind kind = ProgressKind::None);

    // ProgressSink: sizes the window to the kind's text, shows it centred on its parent and lets
    // it be mapped and painted at once; Step, every few tens of milliseconds, repaints a bar
    // that has grown and lets pending events other than user input through (the work runs on
    // this thread).
    void Begin(ProgressKind kind) override;
    void Step(int total, int current) override;
    void End() override;

    ProgressKind Kind() const { return kind_; }
    // The bar's rectangle: left + 10, bottom - 25 to right - 10, bottom - 10.
    QRect BarRect() const;
    // The width of the red part after the latest Step.
    int FilledWidth() const { return filled_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void CentreOnParent();
    // The current size grown so that the kind's text and the bar fit.
    QSize FittingSize() const;

    ProgressKind kind_;
    int filled_ = 0;
    int painted_ = 0;  // the width the window shows
    QElapsedTimer sinceRepaint_;
};

}  // namespace larkspur::gui
