// Runs a byte-driven sequence of editing commands on a small table and checks what must always
// hold: the geometry stays in step with the cells, and Undo and Redo bring back exactly the text
// of the snapshot they move to.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/larkspur_doc.h"
#include "document/parameter_file.h"
#include "editing/cell_ops.h"
#include "editing/interpolation.h"
#include "editing/table_build.h"
#include "editing/table_commands.h"
#include "editing/table_length.h"
#include "editing/typed_edit.h"
#include "editing/undo.h"

namespace {

using namespace larkspur;

// Deals out the input one byte at a time without owning it. Past the end Next gives 0 instead of
// failing, so a step that runs out of input halfway still gets all its operands, and the same
// input gives the same bytes.
class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool More() const { return at_ < size_; }
    int Next() { return at_ < size_ ? data_[at_++] : 0; }
    // Maps a byte to -128..127; exhausted input therefore gives -128, not 0.
    int Signed() { return Next() - 128; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Picks one of five kinds of selection for a table of the given width. In an empty table no column
// byte is read, which avoids a remainder by zero, and column 0 is used although the table has no
// such column.
SelectionState MakeSelection(Bytes& in, int columns) {
    SelectionState selection;
    const int column = columns > 0 ? in.Next() % columns : 0;
    switch (in.Next() % 5) {
        case 0:
            OnRowSelected(selection, in.Next() % kParameterCount);
            break;
        case 1:
            OnColumnSelected(selection, column);
            break;
        case 2: {
            const int other = columns > 0 ? in.Next() % columns : 0;
            const int top = in.Next() % kParameterCount;
            // top is at most kParameterCount - 1, so the divisor is at least 1 and bottom stays
            // between top and the last row.
            const int bottom = top + in.Next() % (kParameterCount - top);
            // The larger column goes first: columns 2 and 7 are passed as 7, then 2.
            OnBlockSelected(selection, std::max(column, other), top, std::min(column, other),
                            bottom);
            break;
        }
        case 3:
            SelectAll(selection, columns);
            break;
        // The selection stays as constructed, so commands also run with nothing selected.
        default:
            break;
    }
    return selection;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

// Takes the result of Undo or Redo. When it is true, undoPosition must already be at the snapshot
// moved to, because the table is written out and compared with the text stored there.
void CheckReloaded(CLarkspurDoc& doc, bool read) {
    if (!read) return;
    Check(WriteParameterText(doc, true) ==
          doc.undoSnapshots.Text(static_cast<std::size_t>(doc.undoPosition)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    CLarkspurDoc doc;
    // Gives 0 to 110 ms, one column for each 10 ms: a byte of 25 leaves remainder 1, so 10 ms and
    // one column.
    doc.currentChannel.fileLengthMs = 10.0 * (in.Next() % 12);
    doc.currentChannel.columnCount = static_cast<int>(doc.currentChannel.fileLengthMs / 10);
    // Only crashes count: a command that refuses its input is as good an outcome as one that
    // does its work, so the outcomes are dropped.
    static_cast<void>(InitialDisplay(doc));
    // Lives outside the loop so that a Cut in one step can supply a Paste in a later one.
    TableClipboard clipboard;
    const NumberFormat format;
    for (int step = 0; step < 64 && in.More(); ++step) {
        // Read anew in each step, because the commands before may have changed the width the
        // selection is made for.
        const int columns = doc.table.ColumnCount();
        SelectionState selection = MakeSelection(in, columns);
        switch (in.Next() % 16) {
            case 0:
                // The typed numbers run from -5120 to 5080 in steps of 40.
                ApplyTypedEdit(doc, columns > 0 ? in.Next() % columns : 0,
                               in.Next() % kParameterCount, std::to_string(in.Signed() * 40),
                               format);
                break;
            case 1:
                doc.currentChannel.autoAnchor = (in.Next() & 1) != 0;
                doc.currentChannel.autoInterpolate = (in.Next() & 1) != 0;
                break;
            case 2:
                AddAnchorsToSelection(doc, selection);
                break;
            case 3:
                RemoveAnchorsFromSelection(doc, selection);
                break;
            case 4:
                InterpolateSelection(doc, selection);
                break;
            case 5:
                InterpolateAllCommand(doc);
                break;
            case 6:
                AddSubtract(doc, selection, in.Signed());
                break;
            case 7:
                SetToDefaultValues(doc, selection);
                break;
            case 8:
                static_cast<void>(AddColumn(doc, selection, in.Signed(),
                                            static_cast<AddPosition>(in.Next() % 4 - 1)));
                break;
            case 9:
                // Asks for 0 to 765 ms in steps of 3, so also for lengths that are no whole number
                // of 10 ms columns.
                static_cast<void>(
                    ChangeTableLength(doc, TableLengthMode::SetLength, in.Next() * 3.0));
                break;
            case 10:
                // Asks for -4 to 35; zero and negative intervals must not reach the document, as
                // the check after the switch shows.
                static_cast<void>(SetInterval(doc, in.Next() % 40 - 4));
                break;
            case 11:
                static_cast<void>(RemoveColumn(doc, selection));
                break;
            case 12:
                RemoveRow(doc, selection);
                break;
            case 13:
                if (in.Next() & 1) {
                    Cut(doc, selection, clipboard, format);
                } else {
                    Paste(doc, selection, clipboard, format);
                }
                break;
            case 14:
                CheckReloaded(doc, Undo(doc));
                break;
            default:
                CheckReloaded(doc, Redo(doc));
                break;
        }
        Check(doc.table.ColumnCount() == doc.currentChannel.columnCount);
        Check(doc.currentChannel.intervalMs > 0);
        // The lower bound is tested before the cast, since a negative position would turn into a
        // huge index. At least one snapshot must exist after each step.
        Check(doc.undoPosition >= 0 &&
              static_cast<std::size_t>(doc.undoPosition) < doc.undoSnapshots.size());
    }
    return 0;
}
