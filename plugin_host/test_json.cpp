/*
 * Builds the JSON document of a plug-in test and writes it to a file. testJsonText walks the
 * results in a fixed order, leaving out parts that were not run, and hands differences and
 * diagnoses to helpers that return nested objects. While it writes each part it also folds that
 * part's outcome into one `passed` flag, which goes in near the end, once every part has been
 * seen. ordered_json keeps the keys in the order they are inserted, so the order of the statements
 * is the order of the document.
 */
#include "plugin_host/test_json.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

#include "cipher_api/cipher_implementation.h"
#include "messages/messages.h"
#include "records/report_set.h"
#include "rijndael_version.h"

namespace rijndael::plugin {

namespace {

const char* statusName(SectionResult::Status status) {
    switch (status) {
        case SectionResult::Status::Ok: return "ok";
        case SectionResult::Status::Differs: return "differs";
        case SectionResult::Status::Crashed: return "crashed";
        case SectionResult::Status::TimedOut: return "timed out";
        case SectionResult::Status::Failed: return "failed";
    }
    // Reached only by a value outside the enumerators. The switch has no default label, so
    // compilers that check enum switches can point out an enumerator left unhandled.
    return "failed";
}

const char* outcomeName(diagnosis::Diagnosis::Outcome outcome) {
    switch (outcome) {
        case diagnosis::Diagnosis::Outcome::Standard: return "as the standard";
        case diagnosis::Diagnosis::Outcome::Faults: return "faults";
        case diagnosis::Diagnosis::Outcome::Unexplained: return "not explained";
        case diagnosis::Diagnosis::Outcome::Failed: return "failed";
    }
    return "failed";
}

// Used both for the diagnosis attached to a section's first difference and for the list of a run
// that only diagnoses, so both have the same shape.
nlohmann::ordered_json diagnosisJson(const diagnosis::Diagnosis& d) {
    nlohmann::ordered_json out{{"keyBits", d.keyLen},
                               {"blockBits", d.blockLen},
                               {"outcome", outcomeName(d.outcome)},
                               {"blocksProbed", d.queries}};
    if (!d.note.empty()) out["note"] = d.note;
    nlohmann::ordered_json components = nlohmann::ordered_json::array();
    for (const diagnosis::ComponentRow& row : d.rows) {
        // "standard" is derived from the fault list: a component with no faults is true and still
        // carries an empty "faults" array.
        components.push_back(
            {{"component", row.component}, {"standard", row.faults.empty()}, {"faults", row.faults}});
    }
    out["components"] = components;
    return out;
}

// Fields that hold their "nothing to say" value are left out, not written as empty, so a reader
// must treat them as optional.
nlohmann::ordered_json differenceJson(const RecordDifference& d) {
    nlohmann::ordered_json out;
    out["record"] = d.index;
    out["line"] = d.line;
    // Starting from object() makes a record without inputs give {} where a default-constructed
    // value would give null. The array() calls elsewhere do the same for [].
    nlohmann::ordered_json inputs = nlohmann::ordered_json::object();
    for (const auto& [name, value] : d.inputs) inputs[name] = value;
    out["inputs"] = inputs;
    out["value"] = d.value;
    out["expected"] = d.expected;
    out["received"] = d.received;
    if (!d.resultFault.empty()) out["resultFault"] = d.resultFault;
    // Operations count from 1, so 0 means none was localised. Rounds can be 0, so there the absent
    // value is -1 and the test is >= 0.
    if (d.operation > 0) out["operation"] = d.operation;
    if (d.round >= 0) out["round"] = d.round;
    if (!d.roundNote.empty()) out["roundNote"] = d.roundNote;
    if (!d.grid.empty()) out["grid"] = d.grid;
    if (d.diagnosis) out["diagnosis"] = diagnosisJson(*d.diagnosis);
    if (!d.withoutRoundStates.empty()) out["withoutRoundStates"] = d.withoutRoundStates;
    return out;
}

}  // namespace

std::string testJsonText(const TestResults& results) {
    nlohmann::ordered_json doc;
    doc["generator"] = std::string(ProgramName) + " " + ProgramVersion;
    doc["plugin"] = results.plugin;
    doc["name"] = results.name;
    doc["kind"] = results.kind;
    doc["roundStates"] = results.hasRounds;
    doc["roundKeys"] = results.hasRoundKeys;
    doc["level"] = results.quick ? "quick" : "full";
    nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
    // KeyLengths serves for block lengths too. The block length is the outer loop, so all key
    // lengths of one block length come together, and only pairs whose bit is set in the mask are
    // listed.
    for (const std::int32_t b : KeyLengths) {
        for (const std::int32_t k : KeyLengths) {
            if ((results.pairs & pairBit(k, b)) != 0) pairs.push_back({{"keyBits", k}, {"blockBits", b}});
        }
    }
    doc["pairs"] = pairs;
    nlohmann::ordered_json sections = nlohmann::ordered_json::array();
    // Starts false when the test was cut short, since sections left untested cannot count as
    // passed. Every later step only ANDs into it, so one failure is never undone.
    bool passed = !results.stoppedEarly;
    for (const SectionResult& s : results.sections) {
        nlohmann::ordered_json one;
        one["file"] = ReportFiles[s.id.file].name;
        one["blockBits"] = s.id.blockLen;
        one["keyBits"] = s.id.keyLen;
        one["status"] = statusName(s.status);
        one["records"] = s.records;
        const ReportKind kind = ReportFiles[s.id.file].kind;
        // `steps` holds 10000 by default in every section, so it is written only for the Monte
        // Carlo kinds, where it has a meaning.
        if (kind == ReportKind::EcbMonteCarlo || kind == ReportKind::CbcMonteCarlo) {
            one["operationsPerRecord"] = s.steps;
        }
        one["computed"] = s.computed;
        if (s.first) one["firstDifference"] = differenceJson(*s.first);
        // 0 is written, meaning the later records were counted and none differs; -1 means they
        // were not counted, and the key is left out.
        if (s.further >= 0) one["furtherDiffering"] = s.further;
        if (!s.end.empty()) one["end"] = s.end;
        sections.push_back(one);
        passed = passed && s.status == SectionResult::Status::Ok;
    }
    doc["sections"] = sections;
    nlohmann::ordered_json notTested = nlohmann::ordered_json::array();
    for (const NotTested& n : results.notTested) {
        // A key length of 0 marks an entry that is not a pair, such as a whole file, which is
        // named by "what" instead of by lengths.
        if (n.keyLen != 0) {
            notTested.push_back({{"keyBits", n.keyLen}, {"blockBits", n.blockLen}, {"reason", n.why}});
        } else {
            notTested.push_back({{"what", n.what}, {"reason", n.why}});
        }
    }
    doc["notTested"] = notTested;
    if (results.conformance.run) {
        const ConformanceResult& c = results.conformance;
        nlohmann::ordered_json notes = nlohmann::ordered_json::array();
        for (const ConformanceNote& n : c.notes) {
            notes.push_back(
                {{"call", n.call}, {"expected", n.expected}, {"received", n.received}, {"rule", n.rule}});
        }
        nlohmann::ordered_json conformance{{"calls", c.calls},
                                           {"made", c.made},
                                           {"notRun", c.notRun},
                                           {"strict", results.strict},
                                           {"notes", notes}};
        if (!c.end.empty()) conformance["end"] = c.end;
        doc["conformance"] = conformance;
        // A child that did not finish fails the test in either mode, whereas notes about result
        // codes fail it only under strict.
        passed = passed && c.end.empty() && (!results.strict || c.notes.empty());
    }
    if (!results.multiBlock.empty()) {
        // Hides the outer `pairs`, which was already copied into the document above.
        nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
        for (const MultiBlockResult& r : results.multiBlock) {
            nlohmann::ordered_json one{{"keyBits", r.keyLen},
                                       {"blockBits", r.blockLen},
                                       {"cases", r.cases},
                                       {"differing", r.differing}};
            if (!r.findings.empty()) one["findings"] = r.findings;
            if (!r.first.empty()) one["firstDifference"] = r.first;
            if (!r.end.empty()) one["end"] = r.end;
            pairs.push_back(one);
            // The verdict rests on the count of differing cases and on how the child ended; the
            // findings are only reported.
            passed = passed && r.differing == 0 && r.end.empty();
        }
        // Block functions have no modes of their own here, so the document says whether the
        // program or the plug-in did the chaining.
        doc["multiBlock"] = {{"modes", results.kind == "block function" ? "program" : "plug-in"},
                             {"pairs", pairs}};
    }
    // The number of cases asked for decides, not the results: if cases were requested but no pair
    // was run, the part appears with an empty list.
    if (results.randomCount > 0) {
        nlohmann::ordered_json pairs = nlohmann::ordered_json::array();
        for (const RandomResult& r : results.random) {
            nlohmann::ordered_json one{{"keyBits", r.keyLen},
                                       {"blockBits", r.blockLen},
                                       {"cases", r.cases},
                                       {"differing", r.differing}};
            if (!r.first.empty()) one["firstDifference"] = r.first;
            if (!r.end.empty()) one["end"] = r.end;
            pairs.push_back(one);
            passed = passed && r.differing == 0 && r.end.empty();
        }
        doc["random"] = {{"seed", results.seed}, {"casesPerPair", results.randomCount}, {"pairs", pairs}};
    }
    if (results.statePairs.run) {
        const PairsResult& p = results.statePairs;
        nlohmann::ordered_json state{
            {"pairs", p.pairs}, {"turns", p.turns}, {"expectedTurns", p.expectedTurns}};
        if (!p.first.empty()) state["firstDifference"] = p.first;
        if (!p.end.empty()) state["end"] = p.end;
        doc["stateAcrossPairs"] = state;
        // No differing count exists here, so a filled `first` is itself the sign of a difference.
        passed = passed && p.first.empty() && p.end.empty();
    }
    if (results.diagnosed) {
        nlohmann::ordered_json diagnoses = nlohmann::ordered_json::array();
        for (const diagnosis::Diagnosis& d : results.diagnoses) {
            diagnoses.push_back(diagnosisJson(d));
            // Anything but the standard outcome fails, including a diagnosis that found no
            // explanation or could not be completed.
            passed = passed && d.outcome == diagnosis::Diagnosis::Outcome::Standard;
        }
        doc["diagnosis"] = diagnoses;
    }
    doc["stoppedEarly"] = results.stoppedEarly;
    doc["passed"] = passed;
    return doc.dump(2) + "\n";
}

bool writeTestJson(const std::string& path, const TestResults& results, std::string& error) {
    // The text is complete before the file is opened, because "wb" truncates: an exception while
    // building it leaves an earlier file intact.
    const std::string text = testJsonText(results);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write " + echoed(path) + ": " + failedCall(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result matters too, since buffered bytes may reach the disk only then and fail there.
    if (std::fclose(file) != 0 || !written) {
        error = "cannot write " + echoed(path) + ": " + failedCall(errno);
        return false;
    }
    return true;
}

}  // namespace rijndael::plugin
