// Two texts compared at CR LF: a failure names the first line that differs,
// with its number, or the line counts, so that it points at the place
// instead of dumping files. For GoogleTest programs only (the rest of
// tests/support/ links no test framework).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/files.h"

namespace rijndael::test {

inline void expectSameLines(const std::string& actual, const std::string& expected, const std::string& what) {
    if (actual == expected) {
        return;
    }
    const std::vector<std::string> got = splitCrLf(actual);
    const std::vector<std::string> want = splitCrLf(expected);
    for (std::size_t n = 0; n < got.size() && n < want.size(); ++n) {
        if (got[n] != want[n]) {
            ADD_FAILURE() << what << ", line " << n + 1 << ":\n  written:  " << got[n]
                          << "\n  expected: " << want[n];
            return;
        }
    }
    ADD_FAILURE() << what << ": " << got.size() << " lines written, " << want.size()
                  << " expected (the shorter is a prefix of the longer)";
}

}  // namespace rijndael::test
