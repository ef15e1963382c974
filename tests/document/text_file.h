#pragma once
// A file's whole text, and a tab-separated file as rows of cells, for tests that read back
// what a command wrote (manifests, reports).

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace larkspur::testing {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::vector<std::vector<std::string>> TsvRows(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    std::stringstream lines(ReadText(path));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> row;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, '\t');) row.push_back(cell);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace larkspur::testing
