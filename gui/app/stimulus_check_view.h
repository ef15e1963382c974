#pragma once
// The window of "Check Stimulus...": the summary line of every track, the table of the voiced
// columns (the table's F0-F3 beside the measured ones) and their plot over time, and
// "Save as TSV..." for the whole per-column table as the batch tool's check writes it. A
// table without a voiced column shows only the report that says so.

#include <QString>
#include <QWidget>

#include "analysis/stimulus_check.h"

class QLabel;
class QPushButton;
class QTableView;

namespace larkspur::gui {

class CDocumentSession;

// The plot of the window, drawn over its whole size.
class CCheckPlotWidget final : public QWidget {
    Q_OBJECT
  public:
    CCheckPlotWidget(const StimulusCheck& check, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {640, 420}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const StimulusCheck& check_;
};

class CStimulusCheckView final : public QWidget {
    Q_OBJECT
  public:
    CStimulusCheckView(CDocumentSession& session, StimulusCheck check, QWidget* parent = nullptr);

    const StimulusCheck& Check() const { return check_; }
    // The summary as shown: "<title>: N voiced columns of M" and a line per track, or
    // "<title>: no voiced columns (av above 10)".
    QString SummaryText() const;

    // "Save as TSV...": asks for the file (starting in the document's folder), then writes it.
    void SaveAsTsv();
    // Writes the per-column table to path, replacing a file there only once all is written; a
    // failure is shown in the message box. True when written.
    bool WriteTsv(const QString& path);

  private:
    CDocumentSession& session_;
    StimulusCheck check_;
    QLabel* summary_ = nullptr;
    QTableView* table_ = nullptr;
    CCheckPlotWidget* plot_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};

}  // namespace larkspur::gui
