// The check of the validation programs' files: a response file (.rsp), each
// record recomputed from its inputs and a Monte Carlo section followed as one
// chain from its COUNT = 0 (a record checked from its own inputs alone would
// miss a wrong key update), and a JSON response against its prompt, test by
// test. Findings are the report checker's, printed by the same printer.
#pragma once

#include <vector>

#include "check/finding.h"
#include "formats/acvp/acvp_vector_set.h"
#include "formats/cavp/cavp_file.h"
#include "formats/cavp/cavp_reader.h"

namespace rijndael::check {

// Findings at the lines of the file: a result missing or differing, and in a
// Monte Carlo section every value that is not the chain's, and records
// missing or beyond the 100. The reader's notes become layout notes.
FileFindings checkResponseFile(const cavp::File& file, const std::vector<cavp::Message>& notes);

// Findings at JSON paths of the response, each naming its tgId and tcId: a
// group or test of the prompt without an answer, a result missing, of the
// wrong name or differing, an MCT resultsArray entry that is not the chain's
// record, or entries missing or beyond the 100; and a group or test of the
// response that the prompt does not have. The vector sets are matched by
// vsId by the caller.
FileFindings checkVectorSetResponse(const acvp::VectorSet& prompt, const acvp::VectorSet& response);

}  // namespace rijndael::check
