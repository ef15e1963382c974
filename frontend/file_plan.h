#pragma once
// The one check every command makes of the files it is about to read and write, before it
// reads or writes any: no empty file names, no output that is one of the files read (an input
// or the configuration), and no file written twice in one run. Files are compared by their
// resolved paths and, when they exist, by their identity on disk (links included).

#include <string>
#include <vector>

#include "document/file_identity.h"

namespace larkspur::frontend {

struct ReadFile {
    std::string path;
    std::string role;  // "input" or "configuration", for the message
};

class FilePlan {
  public:
    FilePlan& Read(const std::string& path, const std::string& role = "input");
    FilePlan& Write(const std::string& path);
    // Adds the configuration file when one was given.
    FilePlan& ReadConfiguration(const std::string* path);

    // Raises UsageError naming the first fault of the plan.
    void Check() const;

  private:
    std::vector<ReadFile> reads_;
    std::vector<std::string> writes_;
};

using larkspur::IdentityOf;
using larkspur::SameFile;

}  // namespace larkspur::frontend
