#pragma once
// The child frames inside the main window. Every frame shows one view of one document; the
// table frame shows the parameter table, the others the analysis and drawing windows.

#include <QList>
#include <QMdiSubWindow>
#include <QPoint>

#include "document/settings.h"
#include "gui/base/command_target.h"

namespace larkspur::gui {

class CDocumentSession;

enum class FrameKind { Table, Graphical, FftLpc, Spectrogram, StimulusCheck };

class CDocumentFrame : public QMdiSubWindow, public CommandTarget {
    Q_OBJECT
  public:
    // placement: the remembered placement of this kind of frame, which the frame keeps up to
    // date as it is moved and resized (null for none).
    CDocumentFrame(CDocumentSession& session, FrameKind kind, FramePlacement* placement,
                   QWidget* parent = nullptr);
    ~CDocumentFrame() override;

    FrameKind Kind() const { return kind_; }
    CDocumentSession& Session() const { return session_; }
    QWidget* View() const { return widget(); }

    // Sets the caption from the document title: the title itself for a table frame (":1", ":2"
    // ... when the document has several), the title with "::Graphical Data Entry", "::FFT/LPC",
    // "::Spectrogram " or "::Check Stimulus" for the other kinds.
    virtual void UpdateCaption();
    // Where the frame goes when its remembered placement is all zeros, in a client area of the
    // given size: the table across the width and a third of the height, graphical entry across
    // the width and three fifths of the height, FFT/LPC half the width and three fifths of the
    // height; a spectrogram frame at (50, 50), 400 x 300, where its command puts it.
    virtual QRect DefaultGeometry(const QSize& client) const;
    // Places the frame at its remembered placement or, when that is all zeros, at its default.
    // A remembered placement is moved, and shrunk where needed, to lie wholly inside the client
    // area.
    void ApplyPlacement(const QSize& client);
    // Steps the frame down and right by the cascade offset while it would sit exactly on one
    // of the occupied top-left corners, as long as its title bar stays inside the client area
    // (at the right and bottom edges the frame is made smaller).
    void CascadeAwayFrom(const QList<QPoint>& occupied, const QSize& client);

    // Closes the frame without asking anything (the document has already been asked).
    void CloseWithoutPrompt();

    std::optional<bool> IsCommandEnabled(int) const override { return std::nullopt; }
    bool HandleCommand(int) override { return false; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void RememberPlacement();
    int TitleBarHeight() const;

    CDocumentSession& session_;
    FrameKind kind_;
    FramePlacement* placement_;
    bool skipPrompt_ = false;
};

// The rectangle moved, and shrunk where it is larger, so that it lies wholly inside a client
// area of the given size (an empty size leaves it as it is).
QRect WhollyInside(QRect r, const QSize& client);

// The frame of the parameter table view.
class CChildFrame final : public CDocumentFrame {
    Q_OBJECT
  public:
    CChildFrame(CDocumentSession& session, FramePlacement* placement, QWidget* parent = nullptr);

    // Table-view commands that the table view leaves to its frame: "Save As bmp..." (not
    // available for the table), "Save Screen As bmp...", the two spectrogram windows (the
    // second only with a recording) and "Check Stimulus...".
    std::optional<bool> IsCommandEnabled(int commandId) const override;
    bool HandleCommand(int commandId) override;
};

}  // namespace larkspur::gui
