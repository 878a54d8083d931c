// The JSON document of a leak search (leak_results.schema.json).
#include <cmath>

#include <nlohmann/json.hpp>

#include "leaks/child_protocol.h"
#include "leaks/leak_results.h"
#include "rijndael_version.h"

namespace rijndael::leaks {

namespace {

using Json = nlohmann::ordered_json;

const char* kindName(LeakKind kind) {
    switch (kind) {
        case LeakKind::Branch: return "branch";
        case LeakKind::MemoryIndex: return "memory index";
        case LeakKind::SystemCall: return "system call";
    }
    // Reached only by a value outside the enumeration; the switch has no default.
    return "branch";
}

// File and line are written together or not at all, so a reader that finds one can count on the
// other.
Json frameJson(const MemcheckFrame& f) {
    Json out;
    out["function"] = f.function;
    out["object"] = f.object;
    if (!f.file.empty() && f.line > 0) {
        out["file"] = f.file;
        out["line"] = f.line;
    }
    return out;
}

// A failed search still lists the findings it made before it stopped, so a reader must look at
// "complete" before taking an empty list as a clean result.
Json memcheckJson(const DirectionResult& d) {
    Json out;
    out["complete"] = d.memcheckFailure.empty();
    if (!d.memcheckFailure.empty()) out["failure"] = d.memcheckFailure;
    Json findings = Json::array();
    for (const LeakFinding& f : d.memcheck.findings) {
        Json finding;
        finding["kind"] = kindName(f.kind);
        finding["call"] = f.call == LeakCall::KeySetUp ? "key set-up" : "block operations";
        finding["place"] = placeText(f);
        Json from = Json::array();
        // Both sources may apply to one finding, hence an array: a decryption finding that depends
        // on both gives ["key", "ciphertext"].
        if (f.fromKey) from.push_back("key");
        if (f.fromInput) from.push_back(d.decrypting ? "ciphertext" : "plaintext");
        finding["from"] = from;
        // A negative round means that none is known. Round 0 is a real round and is written.
        if (f.round >= 0) finding["round"] = f.round;
        Json frames = Json::array();
        for (const MemcheckFrame& frame : f.frames) frames.push_back(frameJson(frame));
        finding["frames"] = frames;
        findings.push_back(finding);
    }
    out["findings"] = findings;
    out["otherErrors"] = d.memcheck.otherErrors;
    return out;
}

Json timingJson(const DirectionResult& d) {
    Json out;
    out["complete"] = d.timingFailure.empty();
    if (!d.timingFailure.empty()) {
        out["failure"] = d.timingFailure;
        // Without finished measurements there are no numbers to report, so the members below are
        // absent instead of holding zeros that look measured.
        return out;
    }
    const TimingOutcome& t = d.timing;
    out["measurements"] = t.measurements;
    out["t"] = t.t;
    out["test"] = t.test;
    out["unit"] = t.unit;
    out["meanFixedKey"] = t.meanFixed;
    out["meanRandomKeys"] = t.meanRandom;
    out["stoppedEarly"] = t.stoppedEarly;
    out["leaks"] = t.leaks();
    return out;
}

}  // namespace

// The ordered JSON type keeps members in the order of assignment, so moving a statement here
// changes the layout of the document.
std::string resultsJson(const LeakResults& r) {
    Json doc;
    doc["generator"] = std::string(ProgramName) + " " + ProgramVersion;
    doc["plugin"] = r.plugin;
    doc["name"] = r.name;
    doc["kind"] = r.kind;
    doc["roundStates"] = r.hasRounds;
    Json methods;
    if (r.deterministic) {
        methods["deterministic"] = {{"tool", r.valgrind}};
    }
    if (r.timing) {
        methods["timing"] = {{"measurements", r.measurements}, {"seed", r.seed}, {"threshold", FindingT}};
    }
    doc["methods"] = methods;
    if (!r.fallback.empty()) doc["fallback"] = r.fallback;
    Json directions = Json::array();
    for (const DirectionResult& d : r.directions) {
        Json one;
        one["keyBits"] = d.keyBits;
        one["blockBits"] = d.blockBits;
        one["direction"] = d.decrypting ? "decryption" : "encryption";
        // A method that was not run leaves its member out, which differs from one that ran and
        // failed: that one is present with "complete" false.
        if (d.memcheckRun) one["memcheck"] = memcheckJson(d);
        if (d.timingRun) one["timing"] = timingJson(d);
        // The two are independent: a direction whose memcheck run found a block leak and then
        // stopped has "leaks" true and "complete" false.
        one["leaks"] = d.leaks();
        one["complete"] = !d.failed();
        directions.push_back(one);
    }
    doc["directions"] = directions;
    doc["leaks"] = r.leaks();
    doc["complete"] = !r.failed();
    // Names from the plug-in's symbols may hold any bytes.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace rijndael::leaks
