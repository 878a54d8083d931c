// A generated prompt cut to one pair of lengths, for the tests of the vector sets.
#pragma once

#include <utility>
#include <vector>

#include "formats/acvp/acvp_answer.h"
#include "tests/support/length_pairs.h"

namespace rijndael::test {

// One key length's four groups of a generated prompt.
inline acvp::VectorSet promptOfPair(ChainingMode mode, const LengthPair& pair) {
    acvp::VectorSet set = acvp::generatedPrompt(mode, {pair.blockLen}, 5, 17);
    std::vector<acvp::TestGroup> groups;
    for (acvp::TestGroup& group : set.groups) {
        if (group.keyLen == pair.keyLen) {
            groups.push_back(std::move(group));
        }
    }
    set.groups = std::move(groups);
    return set;
}

}  // namespace rijndael::test
