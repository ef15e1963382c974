#pragma once
// The parameter table view: hosts the parameter grid of one document, keeps the selection the
// editing commands read and answers the Edit, Anchors, Interpolation, Options and print
// commands. Every change of the table goes through the core editing operations.

#include <QWidget>
#include <functional>
#include <optional>

#include "gui/base/command_target.h"
#include "gui/editor/continuum_choices.h"

namespace larkspur {
class CLarkspurDoc;
struct SelectionState;
}  // namespace larkspur

namespace larkspur::gui {

class MyCug;
class ParameterTableModel;

class CLarkspurView : public QWidget, public CommandTarget {
    Q_OBJECT

  public:
    explicit CLarkspurView(larkspur::CLarkspurDoc& doc, QWidget* parent = nullptr);
    ~CLarkspurView() override;

    std::optional<bool> IsCommandEnabled(int commandId) const override;
    bool HandleCommand(int commandId) override;

    larkspur::CLarkspurDoc& document() { return doc_; }
    MyCug& grid() { return *grid_; }
    // The selection the editing commands read.
    const larkspur::SelectionState& Selection() const;

    // The first display of the document: builds the table from the parameter-file text or the
    // parameter defaults and records the first undo snapshot. Runs by itself the first time
    // the view is shown; calling it again does nothing.
    void InitialUpdate();

    // Shows the document's table again after something outside the view changed it (a loaded
    // configuration, graphical entry): shape, headings, row heights and cells.
    Q_INVOKABLE void RefreshFromDocument();

    // After a configuration was loaded: the table is built again from the parameter records
    // and finished (row heights, colours, an undo snapshot); graphical entry is refreshed.
    Q_INVOKABLE void RebuildTable();

    // The column whose cells (every row) form the grid's first selected block, or -1.
    int SelectedWholeColumn() const;

    // "Graphical" and "Trace From Spectrogram/Pitch" open the document's graphical entry window
    // in mode 1 or 2 through this (the window belongs to the application); without it the view
    // does not offer them.
    static constexpr int kGraphicalEntryMode = 1;
    static constexpr int kTracingEntryMode = 2;
    void SetGraphicalEntryOpener(std::function<void(int mode)> open) {
        openGraphicalEntry_ = std::move(open);
    }
    void ScrollToColumn(int column);
    // Where "Make Continuum..." keeps its choices: the program's, shared by its table windows
    // (by default the view's own).
    void SetContinuumChoices(ContinuumChoices* choices) {
        continuumChoices_ = choices != nullptr ? choices : &ownContinuumChoices_;
    }

  signals:
    // The table's columns or shown rows changed (length, interval, undo/redo, options).
    void tableShapeChanged();
    // Cell values changed (typed edits, commands).
    void tableEdited();
    // "FFT/LPC" for the selected column (enabled only while a whole column is selected): the
    // frame that holds the view opens the comparison window at that column's time.
    void fftLpcRequested(int column);
    // The document's title changed (the first display of a recording names it ".kpf").
    void titleChanged();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    struct Impl;
    larkspur::CLarkspurDoc& doc_;
    MyCug* grid_ = nullptr;
    ParameterTableModel* model_ = nullptr;
    Impl* impl_ = nullptr;
    bool initialUpdateDone_ = false;
    std::function<void(int mode)> openGraphicalEntry_;
    ContinuumChoices ownContinuumChoices_;
    ContinuumChoices* continuumChoices_ = &ownContinuumChoices_;

    friend struct Impl;
};

}  // namespace larkspur::gui

// The class name the application's frames use.
using larkspur::gui::CLarkspurView;
