#pragma once
// The undo list: an ordered list of whole-table texts that only grows. Each text is kept in
// pieces of whole lines that are shared with every other entry holding the same lines, so a
// list of many snapshots of a large table that differ in a few cells costs little more than
// one text. Every entry gives back exactly the text it was made from.
//
// Threads: the list belongs to its document: one thread at a time changes it; readers may share it
// only while nobody adds to it. Throws: std::bad_alloc, and std::length_error when it holds more
// pieces than it can number.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace larkspur {

class SnapshotList {
  public:
    // Appends a text after all existing entries. Throws std::length_error once the list holds
    // 2^32 distinct pieces.
    void Append(std::string_view text);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

    // The text of entry index (0 <= index < size()).
    std::string Text(std::size_t index) const;

    // Bytes of memory held by the list: the distinct pieces and the entries' piece lists.
    std::size_t StoredBytes() const;

  private:
    using PieceId = std::uint32_t;
    PieceId Intern(std::string_view piece);

    std::vector<std::string> pieces_;
    std::unordered_multimap<std::size_t, PieceId> index_;  // piece hash -> piece
    std::vector<std::vector<PieceId>> entries_;
    std::size_t pieceBytes_ = 0;
    std::size_t listBytes_ = 0;
};

}  // namespace larkspur
