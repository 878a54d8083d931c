// The checks of each kind of report, one section at a time (the Monte Carlo
// files all sections at once, to compute their records on several threads).
// Every value is recomputed from the inputs the record itself shows, through
// the record computations of records/. Internal to check/.
#pragma once

#include <cstdint>
#include <vector>

#include "check/file_check.h"

namespace rijndael::check {

// A section of the file with the key length it stands for and whether it is
// the file's last (where a cut file is cut).
struct SectionToCheck {
    const Section* section;
    std::int32_t keyLen;
    bool last;
};

void checkVariableKeySection(FileCheck& check, const SectionToCheck& section);
void checkVariableTextSection(FileCheck& check, const SectionToCheck& section);
void checkTablesSection(FileCheck& check, const SectionToCheck& section);
void checkIntermediateSection(FileCheck& check, const SectionToCheck& section);
void checkMonteCarloSections(FileCheck& check, const std::vector<SectionToCheck>& sections);

}  // namespace rijndael::check
