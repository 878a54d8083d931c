// The line on standard error that says which file is being checked: checking
// a whole set with one thread takes several seconds per Monte Carlo file.
// Written only to a terminal, and erased before the next results are written,
// so that a terminal shows the results alone and a log never sees it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace rijndael::check {

class ProgressLine {
public:
    // Shown on `stream` when `enabled`; otherwise every call does nothing.
    ProgressLine(std::FILE* stream, bool enabled) : stream_(stream), enabled_(enabled) {}
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // "checking ecb_e_m.txt (5 of 16)", replacing what was shown.
    void show(const std::string& name, std::size_t number, std::size_t total);
    // Erases the line, if one is shown.
    void clear();

private:
    std::FILE* stream_;
    bool enabled_;
    std::size_t shown_ = 0;  // characters on the line now
};

}  // namespace rijndael::check
