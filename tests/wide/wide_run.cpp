/*
 * Compares two report texts and, when they differ, records one non-fatal failure, naming the first
 * differing line, counted from 1, or both line counts when no shared line differs.
 */
#include "tests/wide/wide_run.h"

#include <gtest/gtest.h>

namespace rijndael::wide {

void expectSameLines(const std::string& actual, const std::string& expected, const std::string& what) {
    if (actual == expected) {
        return;
    }
    const std::vector<std::string> got = test::splitCrLf(actual);
    const std::vector<std::string> want = test::splitCrLf(expected);
    // Stopping at the shorter text leaves a missing or surplus tail to the final message.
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

}  // namespace rijndael::wide
