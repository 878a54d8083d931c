/*
 * Names a set's mode for the protocol and maps a group to its validation suite; any mode but Cbc
 * gets the ECB name.
 */
#include "formats/acvp/acvp_vector_set.h"

namespace rijndael::acvp {

const char* algorithmName(ChainingMode mode) {
    return mode == ChainingMode::Cbc ? "ACVP-AES-CBC" : "ACVP-AES-ECB";
}

ValidationSuite suiteOf(const VectorSet& set, const TestGroup& group) {
    return {group.type == TestType::Mct ? ValidationTest::MCT : ValidationTest::MMT, set.mode, group.keyLen,
            group.blockLen};
}

}  // namespace rijndael::acvp
