#include "document/snapshot_list.h"

#include <functional>
#include <stdexcept>

namespace larkspur {

namespace {

// Pieces end at line ends chosen from the lines' own content, so that a change of one line, or
// lines inserted or removed, leaves the pieces around it as they were. Short lines of the text's
// head (geometry, flags, anchors, names) each end a piece; long runs of table lines are cut where
// a line's hash says so, or after kMaxLinesPerPiece lines.
constexpr std::size_t kMaxLinesPerPiece = 64;
constexpr std::size_t kBoundaryMask = 15;  // about one table line in 16 ends a piece

bool IsTableLine(std::string_view line) {
    return !line.empty() && ((line[0] >= '0' && line[0] <= '9') || line[0] == '-') &&
           line.find(',') == std::string_view::npos;
}

}  // namespace

SnapshotList::PieceId SnapshotList::Intern(std::string_view piece) {
    const std::size_t hash = std::hash<std::string_view>{}(piece);
    const auto [first, last] = index_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        if (pieces_[it->second] == piece) return it->second;
    }
    if (pieces_.size() >= UINT32_MAX) throw std::length_error("too many undo snapshot pieces");
    const PieceId id = static_cast<PieceId>(pieces_.size());
    pieces_.emplace_back(piece);
    pieces_.back().shrink_to_fit();
    pieceBytes_ += pieces_.back().capacity() + sizeof(std::string) + 3 * sizeof(void*);
    index_.emplace(hash, id);
    return id;
}

void SnapshotList::Append(std::string_view text) {
    std::vector<PieceId> entry;
    std::size_t pieceStart = 0;
    std::size_t linesInPiece = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view line = text.substr(at, end - at);
        ++linesInPiece;
        at = end;
        const bool boundary = !IsTableLine(line) || linesInPiece >= kMaxLinesPerPiece ||
                              (std::hash<std::string_view>{}(line)&kBoundaryMask) == 0;
        if (boundary || at == text.size()) {
            entry.push_back(Intern(text.substr(pieceStart, at - pieceStart)));
            pieceStart = at;
            linesInPiece = 0;
        }
    }
    entry.shrink_to_fit();
    listBytes_ += entry.capacity() * sizeof(PieceId) + sizeof(entry);
    entries_.push_back(std::move(entry));
}

std::string SnapshotList::Text(std::size_t index) const {
    const std::vector<PieceId>& entry = entries_.at(index);
    std::size_t length = 0;
    for (PieceId id : entry) length += pieces_[id].size();
    std::string text;
    text.reserve(length);
    for (PieceId id : entry) text += pieces_[id];
    return text;
}

std::size_t SnapshotList::StoredBytes() const {
    return pieceBytes_ + listBytes_ + entries_.capacity() * sizeof(std::vector<PieceId>) +
           pieces_.capacity() * sizeof(std::string);
}

}  // namespace larkspur
