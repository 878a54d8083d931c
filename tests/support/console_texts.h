// The console texts of a run that several tests expect, written once: the
// final prompt, the start of a section's progress line, the line of a section
// that ended well, and the names of the eight reports in the order a run
// writes them.
#pragma once

#include <string>
#include <vector>

namespace rijndael::test {

// Written at the end of every run that waits for Enter.
inline const std::string Prompt = "* hit <enter> to exit...\r\n";

inline const std::vector<std::string> ReportNames = {"ecb_vk.txt",  "ecb_vt.txt",  "ecb_tbl.txt",
                                                     "ecb_iv.txt",  "ecb_e_m.txt", "ecb_d_m.txt",
                                                     "cbc_e_m.txt", "cbc_d_m.txt"};

// Each line of `lines` opened by "rijndael-vectors SUBCOMMAND: ", the voice of
// the subcommands' messages on standard error ("" stays "").
std::string subcommandLines(const std::string& subcommand, const std::string& lines);

// The known-answer sections by the names their progress lines give them.
inline constexpr const char* VariableKeyKat = "Variable-Key KAT";
inline constexpr const char* VariableTextKat = "Variable-Text KAT";
inline constexpr const char* TablesKat = "Tables KAT";
inline constexpr const char* IntermediateValueKat = "Intermediate value KAT";

// "Executing <section> (key <keyLen>): ", which a failure message follows.
std::string progressStart(const std::string& section, int keyLen);

// "Executing <section> (key K):  done.\r\n" for each K of keyLengths in turn.
std::string doneLines(const std::string& section, const std::vector<int>& keyLengths = {128, 192, 256});

// The console with every Monte Carlo section's elapsed time, the text of
// " done (<time>).", replaced by " done (elapsed).": what stays the same from
// one run to the next.
std::string withoutElapsedTimes(const std::string& console);

// The done lines of the variable-key and variable-text sections, all three
// key lengths each: the console of a run that gets past them.
std::string knownAnswerDoneLines();

}  // namespace rijndael::test
