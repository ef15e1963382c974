#pragma once
// The files a command writes, written as one: nothing is replaced unless every output could be
// written (see StagedFiles).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/staged_files.h"

namespace larkspur::cli {

class OutputSet {
  public:
    // Raise InputError naming the output that cannot be written.
    void Add(const std::string& path, std::string_view bytes);
    void Add(const std::string& path, const std::vector<std::uint8_t>& bytes);
    // A file whose text lies in several parts, written one after the other.
    void Add(const std::string& path, std::span<const std::string_view> parts);
    void Commit();

  private:
    StagedFiles files_;
};

}  // namespace larkspur::cli
